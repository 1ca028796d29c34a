// Drives QVUtils inside libglimora.so from a real Java virtual machine: one request of each shape
// into the host bridge, and one answer of each kind back through the native entry (delivered to
// the requester at the next frame, low memory, a named notification, the audio commands, quit).
// Exits 1 on the first failed check.
package glimora.qvtest;

import glimora.host.NativeBridge;
import java.util.List;
import qv.utils.QVUtils;

public final class QVUtilsJvmTest {
    private static int checks = 0;

    private static void check(boolean ok, String what) {
        ++checks;
        if (!ok) {
            System.err.println("FAILED: " + what);
            System.exit(1);
        }
    }

    private static void expect(Object actual, Object expected, String what) {
        check(expected.equals(actual), what + ": expected <" + expected + "> got <" + actual + ">");
    }

    private static final int kPlaying = 1;
    private static final int kPaused = 2;

    public static void main(String[] args) throws Exception {
        System.loadLibrary("glimora");
        System.loadLibrary("glimora_qvprobe");
        QVProbe.install();
        NativeBridge.rendererInit(768, 1024);

        // One request of each shape.
        QVProbe.openURL("https://glimora.example/page");
        expect(QVProbe.deviceType(), "Pixel 7", "text request");
        QVProbe.askYesNo("Leave?|Sure?", 106);  // the Java host answers from inside the request
        expect(QVUtils.takeCalls(),
               List.of("void 1 https://glimora.example/page", "text 33 ", "tagged 3 106 Leave?|Sure?"),
               "requests as the host received them");

        // An answer reaches the requester at the next frame, not during the call.
        expect(QVProbe.takeAnswers(), "", "no delivery inside the request");
        check(NativeBridge.frame(), "frame");
        expect(QVProbe.takeAnswers(), "106|Y Leave?|Sure?\n", "answer delivered at the next frame");

        // Any other answer goes to the same requester; a null text arrives empty; the last one of a
        // frame wins.
        QVUtils.cppcallback(7, "dropped", 200);
        QVUtils.cppcallback(8, null, 201);
        check(NativeBridge.frame(), "frame");
        expect(QVProbe.takeAnswers(), "8|\n", "last answer of the frame");

        // Low memory: unused textures freed, nothing delivered.
        QVProbe.takeLog();
        QVUtils.cppcallback(15, "x", 3);
        check(NativeBridge.frame(), "frame");
        expect(QVProbe.takeAnswers(), "", "low memory is not delivered");
        check(QVProbe.takeLog().contains("QVUtils: cppcallback: removeUnusedTextures..."), "low memory logged");

        // A named notification is posted at once.
        QVUtils.cppcallback(0, "ready,1", 56);
        expect(QVProbe.takeNotifications(), "ready=1\n", "notification posted");
        QVUtils.cppcallback(0, ",1", 56);
        expect(QVProbe.takeNotifications(), "", "nameless notification");

        // The audio commands act at once.
        QVProbe.playMusic("music/street.mp3");
        expect(QVProbe.musicState(), kPlaying, "music playing");
        QVUtils.cppcallback(0, "", 54);
        expect(QVProbe.musicState(), kPaused, "paused by the host");
        QVUtils.cppcallback(0, "", 55);
        expect(QVProbe.musicState(), kPlaying, "resumed by the host");
        QVUtils.cppcallback(0, "", 76);
        expect(QVProbe.musicState(), kPlaying, "restored by the host");
        check(NativeBridge.frame(), "frame");
        expect(QVProbe.takeAnswers(), "", "audio commands are not delivered");

        // Quit ends the game at once.
        QVUtils.cppcallback(0, "", 16);
        check(QVProbe.hasEnded(), "quit");
        check(!NativeBridge.frame(), "no frame after quit");
        expect(QVProbe.takeAnswers(), "", "quit is not delivered");

        QVProbe.finish();
        System.out.println("QVUtils JVM test: " + checks + " checks passed");
    }
}
