package com.morvane.reliability;

import com.morvane.TzExtended;
import com.morvane.TzJavaApi;
import java.lang.reflect.Array;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;

/** Every native method of the Java API, called by reflection, and what a call may throw. */
final class NativeMethods {
    private NativeMethods() {}

    /** The native methods of TzJavaApi and TzExtended, in a fixed order. */
    static List<Method> all() {
        List<Method> methods = new ArrayList<>();
        for (Class<?> owner : new Class<?>[] {TzJavaApi.class, TzExtended.class}) {
            for (Method method : owner.getDeclaredMethods()) {
                if (Modifier.isNative(method.getModifiers())) methods.add(method);
            }
        }
        methods.sort(Comparator.comparing(NativeMethods::name));
        return methods;
    }

    /** Name with the parameter types, to tell overloads apart. */
    static String name(Method method) {
        StringBuilder name = new StringBuilder(method.getName()).append('(');
        Class<?>[] types = method.getParameterTypes();
        for (int i = 0; i < types.length; i++) {
            if (i > 0) name.append(", ");
            name.append(types[i].getSimpleName());
        }
        return name.append(')').toString();
    }

    static Object[] arguments(Method method, Arguments random) {
        Class<?>[] types = method.getParameterTypes();
        Object[] args = new Object[types.length];
        for (int i = 0; i < types.length; i++) args[i] = random.next(types[i], 0);
        return args;
    }

    /** Calls the method; what it throws comes out unwrapped. */
    static Object call(Method method, Object[] args) throws Throwable {
        try {
            return method.invoke(null, args);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    /**
     * The one exception a native method may leave behind: the memory
     * transfers copy the size the caller gives, and a size beyond the array
     * raises the virtual machine's array-bounds exception.
     */
    static boolean mayThrow(Method method, Throwable thrown) {
        String name = method.getName();
        return thrown instanceof ArrayIndexOutOfBoundsException
                && (name.equals("TzbReadMem") || name.equals("TzbWriteMem"));
    }

    /** The arguments, their fields and elements as text, for messages and for comparing calls. */
    static String describe(Object value) {
        StringBuilder out = new StringBuilder();
        describe(value, out, 0);
        return out.toString();
    }

    private static void describe(Object value, StringBuilder out, int depth) {
        if (value == null) {
            out.append("null");
        } else if (value instanceof String) {
            String text = (String) value;
            out.append('"').append(text.length() > 40 ? text.substring(0, 40) + "...(" + text.length() + " #" + text.hashCode() + ")" : text)
                    .append('"');
        } else if (value instanceof StringBuffer) {
            out.append("SB");
            describe(value.toString(), out, depth);
        } else if (value instanceof Number || value instanceof Boolean) {
            out.append(value);
        } else if (value.getClass().isArray()) {
            int length = Array.getLength(value);
            out.append(value.getClass().getComponentType().getSimpleName()).append('[').append(length).append("]{");
            for (int i = 0; i < length; i++) {
                if (i > 0) out.append(',');
                describe(Array.get(value, i), out, depth + 1);
            }
            out.append('}');
        } else if (value instanceof Object[]) {
            out.append(Arrays.toString((Object[]) value));
        } else {
            out.append(value.getClass().getSimpleName()).append('{');
            if (depth < 6) {
                for (Field field : value.getClass().getFields()) {
                    if (Modifier.isStatic(field.getModifiers())) continue;
                    out.append(field.getName()).append('=');
                    try {
                        describe(field.get(value), out, depth + 1);
                    } catch (IllegalAccessException e) {
                        out.append('?');
                    }
                    out.append(' ');
                }
            }
            out.append('}');
        }
    }
}
