// Launches the game from a Java host as a phone would: the surface, then frames on the real clock.
// Exits 1 on the first failed check.
package glimora.shelltest;

import glimora.host.NativeBridge;
import java.util.ArrayList;
import java.util.List;
import qv.utils.QVUtils;

public final class GameLaunchJvmTest {
    private static int checks = 0;
    private static final List<String> seen = new ArrayList<>();

    private static void check(boolean ok, String what) {
        ++checks;
        if (!ok) {
            System.err.println("FAILED: " + what + "\nrequests: " + seen);
            System.exit(1);
        }
    }

    private static long count(String prefix) {
        return seen.stream().filter(call -> call.startsWith(prefix)).count();
    }

    // Frames at about 60 a second for the given time, collecting the host's requests.
    private static void runFor(long ms) throws InterruptedException {
        long end = System.nanoTime() + ms * 1_000_000L;
        while (System.nanoTime() < end) {
            check(NativeBridge.frame(), "frame");
            seen.addAll(QVUtils.takeCalls());
            Thread.sleep(16);
        }
    }

    public static void main(String[] args) throws Exception {
        NativeBridge.rendererInit(720, 1280);
        seen.addAll(QVUtils.takeCalls());
        check(count("void 14 ") == 0, "the splash is still on");

        runFor(2450);  // between the 2 s timer and the 3 s hand-over
        check(count("void 21 ,1,QZR4PLHN2EKD9") == 1, "cross-promotion refreshed at 2 s");
        check(count("void 22 ,If you like this game please rate it to keep free updates coming. Thanks!,") == 1,
              "rating check at 2 s");
        check(count("void 41 ") == 1, "full-screen ad preloaded");
        check(count("void 14 ") == 0, "the splash lasts 3 s");

        runFor(1050);
        check(count("void 14 ") == 1, "the splash handed over once");

        // A lost context: restored, nothing launched again.
        NativeBridge.rendererInit(720, 1280);
        runFor(200);
        check(count("void 14 ") == 1 && count("void 21 ") == 1, "no second launch");

        // A short trip to the background asks for nothing.
        NativeBridge.pause();
        NativeBridge.resume();
        runFor(100);
        check(count("void 31 2") == 0, "no resume interstitial after a short absence");

        // The host's quit answer ends the game.
        QVUtils.cppcallback(0, "", 16);
        check(!NativeBridge.frame(), "no frame after quit");
        System.out.println("Game launch JVM test: " + checks + " checks passed");
    }
}
