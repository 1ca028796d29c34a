// Test-only native entries (libglimora_jvmprobe.so) that reach into the library under test.
package glimora.test;

final class Probe {
    private Probe() {}

    static native int libraryOnLoadVersion();

    static native boolean keepsTheVirtualMachine();

    // Records answers, log lines and touches from here on, and sets the launch hook.
    static native void install();

    static native String takeAnswers();

    static native String takeLog();

    static native String takeTouches();

    static native int launches();

    static native int ticks();

    static native int restores();

    static native void requestVoid(int action, String text);

    static native void requestTagged(int action, int tag, String text);

    static native String requestText(int action, String text);

    static native String requestAllShapesOn(String className);

    static native boolean findStatic(String className, String method);

    static native void requestManyTimes(int count);

    static native void requestVoidFromNativeThread(int action, String text);

    static native void finish();
}
