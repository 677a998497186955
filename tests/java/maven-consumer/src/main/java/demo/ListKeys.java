package demo;

import com.morvane.tz.KeyRuntime;
import com.morvane.tz.TzException;

/** A program that uses the Java API through its Maven coordinates. */
public class ListKeys {
    public static void main(String[] args) {
        System.out.println(KeyRuntime.libraryVersionText());
        try {
            System.out.println(KeyRuntime.ports());
        } catch (TzException e) {
            System.out.println(e.errorName());
        }
    }
}
