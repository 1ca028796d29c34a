// Launches the game as a phone app does, giving it its files folder and its assets: first the
// demo pack's folder, then (in a second virtual machine, since a process launches the game once)
// the pack zipped as a package keeps it, some entries stored and some deflated. Either way the
// splash hands over and the store is written into the files folder given. Exits 1 on the first
// failed check.
package glimora.launchtest;

import glimora.host.NativeBridge;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;
import java.util.zip.CRC32;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;
import qv.utils.QVUtils;

public final class LaunchFoldersJvmTest {
    private static final String STORE = "UserDefaults.store";
    private static int checks = 0;
    private static final List<String> seen = new ArrayList<>();

    private static void check(boolean ok, String what) {
        ++checks;
        if (!ok) {
            System.err.println("FAILED: " + what + "\nrequests: " + seen);
            System.exit(1);
        }
    }

    private static void runFor(long ms) throws InterruptedException {
        long end = System.nanoTime() + ms * 1_000_000L;
        while (System.nanoTime() < end) {
            check(NativeBridge.frame(), "frame");
            seen.addAll(QVUtils.takeCalls());
            Thread.sleep(16);
        }
    }

    // The pack under "assets/" in a zip, alternating stored and deflated entries.
    private static void zipPack(Path pack, Path archive) throws IOException {
        List<Path> files;
        try (Stream<Path> walk = Files.walk(pack)) {
            files = walk.filter(Files::isRegularFile).sorted().collect(java.util.stream.Collectors.toList());
        }
        try (ZipOutputStream out = new ZipOutputStream(Files.newOutputStream(archive))) {
            int index = 0;
            for (Path file : files) {
                byte[] data = Files.readAllBytes(file);
                ZipEntry entry = new ZipEntry("assets/" + pack.relativize(file).toString().replace(File.separatorChar, '/'));
                if (index++ % 2 == 0) {
                    CRC32 crc = new CRC32();
                    crc.update(data);
                    entry.setMethod(ZipEntry.STORED);
                    entry.setSize(data.length);
                    entry.setCompressedSize(data.length);
                    entry.setCrc(crc.getValue());
                }
                out.putNextEntry(entry);
                out.write(data);
                out.closeEntry();
            }
        }
    }

    private static void removeTree(Path root) throws IOException {
        try (Stream<Path> walk = Files.walk(root)) {
            walk.sorted(Comparator.reverseOrder()).forEach(path -> path.toFile().delete());
        }
    }

    // Launches with the given folders, plays past the splash and goes to the background.
    private static void play(Path files, String assets) throws Exception {
        check(!Files.exists(files.resolve(STORE)), "no store before the launch");
        NativeBridge.rendererInit(720, 1280, files.toString(), assets);
        runFor(3500);
        check(seen.stream().filter(call -> call.startsWith("void 14 ")).count() == 1, "the splash handed over");
        NativeBridge.pause();
        check(Files.isRegularFile(files.resolve(STORE)), "the store is written in the files folder given");
        QVUtils.cppcallback(0, "", 16);
        check(!NativeBridge.frame(), "no frame after quit");
    }

    private static int childWithPackage(Path archive, Path files) throws Exception {
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        ProcessBuilder child = new ProcessBuilder(java, "-Xcheck:jni",
                "-Djava.library.path=" + System.getProperty("java.library.path"),
                "-cp", System.getProperty("java.class.path"), LaunchFoldersJvmTest.class.getName(),
                archive.toString(), files.toString());
        child.inheritIO();
        return child.start().waitFor();
    }

    public static void main(String[] args) throws Exception {
        if (args.length == 2) {  // the child: args are the package and the files folder
            play(Path.of(args[1]), args[0]);
            System.out.println("Launch from the package: " + checks + " checks passed");
            return;
        }
        Path scratch = Files.createTempDirectory("glimora-launch");
        try {
            Path archive = scratch.resolve("glimora.apk");
            zipPack(Path.of(args[0]), archive);
            Path packageFiles = Files.createDirectory(scratch.resolve("package-files"));
            check(childWithPackage(archive, packageFiles) == 0, "the game launched from the zipped pack");

            play(Files.createDirectory(scratch.resolve("files")), args[0]);
            System.out.println("Launch folders JVM test: " + checks + " checks passed");
        } finally {
            removeTree(scratch);
        }
    }
}
