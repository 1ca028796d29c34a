// Test-only native entries (libglimora_qvprobe.so) that reach QVUtils inside the library.
package glimora.qvtest;

final class QVProbe {
    private QVProbe() {}

    // Records log lines, answers delivered to a requester and "ready" notifications from here on.
    static native void install();

    static native void openURL(String link);

    static native void askYesNo(String text, int tag);

    static native String deviceType();

    static native void playMusic(String file);

    static native int musicState();

    static native boolean hasEnded();

    static native String takeAnswers();

    static native String takeNotifications();

    static native String takeLog();

    static native void finish();
}
