package com.morvane.sim;

import java.lang.annotation.Documented;
import java.lang.annotation.ElementType;
import java.lang.annotation.Inherited;
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;
import java.lang.annotation.Target;
import org.junit.jupiter.api.extension.ExtendWith;

/**
 * The key file of a JUnit 5 test class or test method: the simulated
 * runtime loads it before each test and resets the machine after it
 * ({@link SimulatedKeysExtension}). A method's annotation wins over its
 * class's, a class's over an enclosing class's.
 *
 * <p>A relative path is taken from the folder that the system property
 * {@code com.morvane.sim.keys} names, or else from the working directory.
 */
@Documented
@Inherited
@Retention(RetentionPolicy.RUNTIME)
@Target({ElementType.TYPE, ElementType.METHOD})
@ExtendWith(SimulatedKeysExtension.class)
public @interface SimulatedKeys {
    /**
     * The key file.
     *
     * @return its path
     */
    String value();
}
