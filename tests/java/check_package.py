#!/usr/bin/env python3
"""Checks the shipped Java jars (cmake/MvbJavaPackage.cmake).

usage: check_package.py layout [--no-jni-config] <api jar> <platform>=<library>...
       check_package.py extract <java> <api jar> <classes jar> <tests jar>
       check_package.py property|loaders|users <java> <api jar> <tests jar>
       check_package.py reproducible <python> <make_jar.py> <javac> <sources> <manifest> <api jar>
                        <release of com.morvane> <release of com.morvane.tz> <name>=<file>...
       check_package.py artifact <repository> <package folder> <LICENSE>
       check_package.py maven <mvn> <java> <consumer folder> <repository> <work folder>

layout: the native library of each platform where the loader looks for it,
byte for byte the built one, the JNI description (absent with
--no-jni-config: a Windows build with no Linux build's description), the
manifest's module name, every entry with the fixed date, and the Java each
package needs: every class of com.morvane has class-file version 52 (Java
8), every class of com.morvane.tz 61 (Java 17), and there is no other class.
extract: with an empty java.library.path the API jar loads its own library,
extracted once to a private folder, and says where it looked when neither
place has it; a usual folder that is refused gives way to a private folder
of its own; old leftovers of an interrupted extraction are removed.
property: tezraljni64.library.path naming the library file or its folder
loads it from there, extracting nothing; naming nothing loadable, it fails
with an error that names the property, its value and why, though
java.library.path and the jar have the library.
loaders: the API jar in two and five class loaders of one JVM at once, and
in five one after the other, each collected before the next.
users: two unprivileged accounts (setpriv) share a tmpdir; one takes the
other's folder first; an account loads its verified copy from its folder
when the folder, the tmpdir or both are read-only, writing nothing
(skipped, status 77, where that cannot be done).
reproducible: the classes compiled and packed again in another folder,
from sources copied there, give the same jar (com.morvane and
com.morvane.tz compiled for their Java releases, the layer against the raw
API's classes, as the build compiles them).
artifact: every file of the Maven repository has its SHA-1, MD5, SHA-256
and SHA-512 beside it; the POM names the project, its licence, sources and
developers; every shipped jar carries the licence, and a NOTICE when it
carries files of others.
maven: a Maven build offline resolves the artifact from the repository,
with checksums required, without a warning about them, and its program runs.
"""
import hashlib
import os
import pwd
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import zipfile
from xml.etree import ElementTree

CHECKSUMS = ["sha1", "md5", "sha256", "sha512"]
# The class-file version of each package of the API jar: the raw API runs on
# Java 8 and later, the layer on Java 17 and later.
CLASS_VERSIONS = {"com/morvane": 52, "com/morvane/tz": 61}

failures = []


def check(condition, what, detail=""):
    if not condition:
        failures.append(what + (f"\n{detail}" if detail else ""))


def layout(jar, libraries, jni_config=True):
    with zipfile.ZipFile(jar) as z:
        names = z.namelist()
        manifest = z.read("META-INF/MANIFEST.MF").decode()
        check(names[:2] == ["META-INF/", "META-INF/MANIFEST.MF"], "the manifest comes first", names[:3])
        check("Automatic-Module-Name: com.morvane.tzjavaapi\r\n" in manifest, "module name", manifest)
        check(all(i.date_time == (1980, 1, 1, 0, 0, 0) for i in z.infolist()), "fixed entry dates")
        check(("META-INF/native-image/com.morvane/tzjavaapi/jni-config.json" in names) == jni_config,
              "JNI description" if jni_config else "no JNI description")
        natives = sorted(n for n in names if n.startswith("com/morvane/native/") and not n.endswith("/"))
        expected = []
        for item in libraries:
            platform, _, path = item.partition("=")
            name = f"com/morvane/native/{platform}/{os.path.basename(path)}"
            expected.append(name)
            with open(path, "rb") as f:
                check(name in names and z.read(name) == f.read(), f"{name} is the built library")
        check(natives == sorted(expected), "the native libraries and nothing else", natives)
        versions = {}
        for name in names:
            if name.endswith(".class"):
                data = z.read(name)
                major = int.from_bytes(data[6:8], "big") if data[:4] == b"\xca\xfe\xba\xbe" else None
                versions.setdefault(name.rpartition("/")[0], {})[name] = major
        check(sorted(versions) == sorted(CLASS_VERSIONS), "classes in com.morvane and com.morvane.tz only",
              sorted(versions))
        for package, major in CLASS_VERSIONS.items():
            classes = versions.get(package, {})
            wrong = {name: v for name, v in classes.items() if v != major}
            check(classes and not wrong, f"every class of {package} has class-file version {major}", wrong)


def java_run(java, tmp, classpath, *args, user=None, options=()):
    """Runs a program of the tests with the given java.io.tmpdir, no library path (unless the options give
    one) and no runtime; as another user (setpriv) when one is given."""
    command = [java, "-Xcheck:jni", "-Djava.library.path=", f"-Djava.io.tmpdir={tmp}", *options, "-cp", classpath,
               *args]
    if user is not None:
        command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *command]
    return subprocess.run(command, env=dict(os.environ, LD_LIBRARY_PATH=""), cwd="/", capture_output=True,
                          text=True, timeout=300)


def folder_name(api_jar, uid):
    """The extraction folder of the jar's library for a user: named by its digest and the user id."""
    with zipfile.ZipFile(api_jar) as z:
        library = z.read("com/morvane/native/linux-x86_64/libtezraljni64.so")
    return f"tezraljni64-{hashlib.sha256(library).hexdigest()[:16]}-{uid}"


def private_folders(tmp, usual):
    """The folders of the usual name and its private fallbacks (usual name, '-' and a random part)."""
    return sorted(f for f in os.listdir(tmp) if f == usual or re.fullmatch(re.escape(usual) + r"-\w+", f))


def extract(java, api_jar, classes_jar, tests_jar):
    usual = folder_name(api_jar, os.getuid())
    with tempfile.TemporaryDirectory() as tmp:
        def run(jar, tmpdir=tmp):
            return java_run(java, tmpdir, f"{jar}:{tests_jar}", "com.morvane.test.LastErrorMain")

        first = run(api_jar)
        check(first.stdout == "TzbGetLastError: 128\n", "loads its own library with an empty path",
              first.stdout + first.stderr)
        folders = os.listdir(tmp)
        check(folders == [usual], "one folder named by the library's digest and the user id", folders)
        if failures:
            return
        folder = os.path.join(tmp, folders[0])
        library = os.path.join(folder, "libtezraljni64.so")
        check(stat.S_IMODE(os.stat(folder).st_mode) == 0o700, "the folder is its owner's only")
        before = os.stat(library)
        second = run(api_jar)
        after = os.stat(library)
        check(second.stdout == first.stdout, "a second run", second.stderr)
        check((before.st_ino, before.st_mtime_ns) == (after.st_ino, after.st_mtime_ns), "extracted once")
        check(os.listdir(folder) == ["libtezraljni64.so"], "nothing else left in the folder", os.listdir(folder))

        # A changed copy is written again; the leftovers of an interrupted
        # extraction are removed once they are old, a fresh one is left to
        # the extraction that may still be writing it.
        with open(library, "r+b") as f:
            f.write(b"\0")
        hour_ago = time.time() - 3600
        for name, when in [("old.part", hour_ago), ("old.owner", hour_ago), ("fresh.part", None)]:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"\0" * 16)
            if when:
                os.utime(os.path.join(folder, name), (when, when))
        check(run(api_jar).stdout == first.stdout, "a damaged copy is replaced")
        check(sorted(os.listdir(folder)) == ["fresh.part", "libtezraljni64.so"], "old leftovers are removed",
              os.listdir(folder))

        # Neither place: one error that names both.
        missing = run(classes_jar)
        check("not in java.library.path ()" in missing.stderr and "com/morvane/native/linux-x86_64/" in missing.stderr
              and "the jar holds no library for linux-x86_64" in missing.stderr, "one error naming both places",
              missing.stderr)

        # Every place refused: the error names each place, why, and the
        # property that chooses another.
        below_file = os.path.join(tmp, "a-file", "tmp")
        open(os.path.join(tmp, "a-file"), "w").close()
        nowhere = run(api_jar, below_file)
        check(nowhere.returncode != 0 and os.path.join(below_file, usual) in nowhere.stderr
              and os.path.join(below_file, usual + "-") in nowhere.stderr and "java.io.tmpdir" in nowhere.stderr,
              "no place to extract to: the error names the places and java.io.tmpdir", nowhere.stderr)

    # A usual folder that is not a private folder of ours is left as it is;
    # the library loads from a private folder of its own beside it, which
    # later runs use again.
    refused = [("open to others", lambda p: os.mkdir(p, 0o755)),
               ("not a folder", lambda p: open(p, "w").close()),
               ("a link to a folder", lambda p: (os.mkdir(p + ".target", 0o700), os.symlink(p + ".target", p)))]
    for what, make in refused:
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, usual)
            make(path)
            made = os.lstat(path)[:3]
            runs = [run(api_jar, tmp) for _ in range(2)]
            check(all(r.stdout == "TzbGetLastError: 128\n" for r in runs), f"usual folder {what}: loads",
                  "".join(r.stderr for r in runs))
            fallbacks = [f for f in private_folders(tmp, usual) if f != usual]
            check(len(fallbacks) == 1 and stat.S_IMODE(os.stat(os.path.join(tmp, fallbacks[0])).st_mode) == 0o700
                  and os.path.isfile(os.path.join(tmp, fallbacks[0], "libtezraljni64.so")),
                  f"usual folder {what}: one private folder beside it, used again", os.listdir(tmp))
            check(os.lstat(path)[:3] == made, f"usual folder {what}: left as it was")


def library_property(java, api_jar, tests_jar):
    """tezraljni64.library.path: the library file or its folder is loaded and nothing is extracted; a value
    that names nothing loadable fails, naming the property, the value and why, though java.library.path and
    the jar have the library."""
    name = "libtezraljni64.so"
    with tempfile.TemporaryDirectory() as base:
        lib = os.path.join(base, "lib")
        os.mkdir(lib)
        with zipfile.ZipFile(api_jar) as z, open(os.path.join(lib, name), "wb") as f:
            f.write(z.read("com/morvane/native/linux-x86_64/" + name))
        empty = os.path.join(base, "empty")
        os.mkdir(empty)
        text = os.path.join(base, name + ".txt")
        with open(text, "w") as f:
            f.write("not a library\n" * 400)
        missing = os.path.join(base, "missing", name)
        cases = [("the library file", os.path.join(lib, name), None),
                 ("its folder", lib, None),
                 ("a path that does not exist", missing, "there is no " + missing),
                 ("a folder without the library", empty, "there is no " + os.path.join(empty, name)),
                 ("a file that is not a library", text, "invalid ELF header")]
        for number, (what, value, why) in enumerate(cases):
            tmp = os.path.join(base, f"tmp{number}")
            os.mkdir(tmp)
            options = [f"-Dtezraljni64.library.path={value}"]
            if why:
                options.append(f"-Djava.library.path={lib}")
            result = java_run(java, tmp, f"{api_jar}:{tests_jar}", "com.morvane.test.LastErrorMain", options=options)
            check(os.listdir(tmp) == [], f"the property naming {what}: nothing extracted", os.listdir(tmp))
            if why is None:
                check(result.stdout == "TzbGetLastError: 128\n", f"the property naming {what}: loads",
                      result.stdout + result.stderr)
                continue
            message = "".join(line for line in result.stderr.splitlines() if "UnsatisfiedLinkError" in line)
            check(result.returncode != 0 and f"tezraljni64.library.path ({value})" in message and why in message
                  and "java.library.path (" not in message, f"the property naming {what}: an error naming the"
                  f" property, its value and why, nothing else tried", result.stdout + result.stderr)


def loaders(java, api_jar, tests_jar):
    """The API jar in several class loaders of one JVM: each gets a copy of the library of its own."""
    usual = folder_name(api_jar, os.getuid())
    for count, mode in [(2, "together"), (5, "together"), (5, "in-turn")]:
        with tempfile.TemporaryDirectory() as tmp:
            result = java_run(java, tmp, tests_jar, "com.morvane.test.LoadersMain", api_jar, str(count), mode)
            expected = "".join(f"loader {i}: Version 6.71 of October 27, 2025, last error 128\n"
                               for i in range(1, count + 1))
            check(result.stdout == expected and result.returncode == 0, f"{count} loaders {mode}",
                  result.stdout + result.stderr)
            if mode == "together" and os.path.isdir(os.path.join(tmp, usual)):
                copies = os.listdir(os.path.join(tmp, usual))
                check(len(copies) == count, f"{count} loaders {mode}: a copy each", copies)


def users(java, api_jar, tests_jar):
    """Two accounts without a name share a tmpdir; one takes the other's folder first."""
    if os.getuid() != 0 or not shutil.which("setpriv"):
        print("skipped: needs root and setpriv (util-linux) to run as two unprivileged accounts")
        sys.exit(77)
    victim, other = 12345, 12346
    for uid in (victim, other):
        try:
            pwd.getpwuid(uid)
            print(f"skipped: uid {uid} is an account of this machine")
            sys.exit(77)
        except KeyError:
            pass
    with tempfile.TemporaryDirectory() as base:
        os.chmod(base, 0o755)

        def shared_tmp(name):
            tmp = os.path.join(base, name)
            os.mkdir(tmp)
            os.chmod(tmp, 0o1777)
            return tmp

        def run(tmp, uid):
            return java_run(java, tmp, f"{api_jar}:{tests_jar}", "com.morvane.test.LastErrorMain", user=uid)

        def first_run(what):
            """A shared tmpdir the victim has loaded from once, and the name of
            the one folder that made (None when it made no one folder)."""
            tmp = shared_tmp(what.replace(" ", "-"))
            first = run(tmp, victim)
            names = os.listdir(tmp)
            check(first.stdout == "TzbGetLastError: 128\n" and len(names) == 1, f"{what}: a first run", first.stderr)
            return tmp, names[0] if len(names) == 1 else None

        probe = run(shared_tmp("probe"), victim)
        if "Error: Could not find or load main class" in probe.stderr or "Permission denied" in probe.stderr:
            print("skipped: the build tree cannot be read by an unprivileged account\n" + probe.stderr)
            sys.exit(77)

        # Two accounts without a name, one after the other.
        tmp = shared_tmp("unnamed")
        results = [run(tmp, victim), run(tmp, other)]
        check(all(r.stdout == "TzbGetLastError: 128\n" for r in results), "two accounts without a name load",
              "".join(r.stderr for r in results))
        check(sorted(os.listdir(tmp)) == sorted(folder_name(api_jar, u) for u in (victim, other)),
              "a folder per user id", os.listdir(tmp))

        # Another account has taken the name of the victim's folder.
        takers = [("a folder of its own", ["mkdir", "-m", "700"]),
                  ("a folder of its own open to all", ["mkdir", "-m", "777"]),
                  ("a link to a folder of its own", ["sh", "-c", 'mkdir -m 700 "$1.x" && ln -s "$1.x" "$1"', "-"])]
        for what, take in takers:
            tmp, name = first_run(what)
            if name is None:
                continue
            shutil.rmtree(os.path.join(tmp, name))
            subprocess.run(["setpriv", f"--reuid={other}", f"--regid={other}", "--clear-groups", *take,
                            os.path.join(tmp, name)], check=True)
            taken = run(tmp, victim)
            check(taken.stdout == "TzbGetLastError: 128\n", f"{what}: the victim still loads", taken.stderr)
            own = [f for f in private_folders(tmp, name) if f != name]
            check(len(own) == 1 and os.stat(os.path.join(tmp, own[0])).st_uid == victim
                  and stat.S_IMODE(os.stat(os.path.join(tmp, own[0])).st_mode) == 0o700,
                  f"{what}: from a private folder of the victim's", os.listdir(tmp))

        # The verified copy is loaded from a folder or tmpdir that is read-only
        # (for the account; root writes anywhere), and nothing is written:
        # not a file, not a folder, not a probe made and removed again.
        def tree(top):
            return sorted((os.path.relpath(r, top), f, os.lstat(os.path.join(r, f)).st_ino,
                           os.lstat(os.path.join(r, f)).st_mtime_ns)
                          for r, ds, fs in os.walk(top) for f in ["."] + ds + fs)

        read_only = [("a read-only folder", 0o1777, 0o500),
                     ("a read-only tmpdir", 0o555, 0o700),
                     ("a read-only folder in a read-only tmpdir", 0o555, 0o500)]
        for what, tmp_mode, folder_mode in read_only:
            tmp, name = first_run(what)
            if name is None:
                continue
            os.chmod(os.path.join(tmp, name), folder_mode)
            os.chmod(tmp, tmp_mode)
            before = tree(tmp)
            again = run(tmp, victim)
            check(again.stdout == "TzbGetLastError: 128\n", f"{what}: loads the verified copy",
                  again.stdout + again.stderr)
            check(tree(tmp) == before, f"{what}: nothing written", tree(tmp))


def reproducible(python, make_jar, javac, sources, manifest, api_jar, api_release, layer_release, files):
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "elsewhere", "java")
        shutil.copytree(sources, copy)
        # The API jar's sources (java/declared is a jar of its own): the raw
        # API, then the layer against its classes.
        raw, layer = os.path.join(tmp, "raw"), os.path.join(tmp, "layer")
        for package, release, out, classpath in [("com/morvane", api_release, raw, []),
                                                 ("com/morvane/tz", layer_release, layer, ["-cp", raw])]:
            folder = os.path.join(copy, package)
            java_files = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".java"))
            subprocess.run([javac, "-encoding", "UTF-8", "--release", release, *classpath, "-d", out, *java_files],
                           check=True)
        out = os.path.join(tmp, "again.jar")
        args = [python, make_jar, out, "--manifest", manifest, "--tree", raw, "--tree", layer]
        for item in files:
            args += ["--file", item]
        subprocess.run(args, check=True, env=dict(os.environ, SOURCE_DATE_EPOCH=""))
        with open(out, "rb") as a, open(api_jar, "rb") as b:
            again, built = a.read(), b.read()
        check(again == built, "the jar made again in another folder is the same, byte for byte")
        check(tmp.encode() not in built and os.path.dirname(sources).encode() not in again,
              "no build folder in the jar")


def artifact(repository, package, license):
    """The Maven repository's files with their checksums, the POM's project
    facts, and the licence in every shipped jar."""
    for root, _, files in os.walk(repository):
        for name in files:
            if name.rsplit(".", 1)[-1] in CHECKSUMS:
                continue
            with open(os.path.join(root, name), "rb") as f:
                data = f.read()
            for kind in CHECKSUMS:
                path = os.path.join(root, f"{name}.{kind}")
                written = open(path).read().split() if os.path.exists(path) else []
                check(written[:1] == [hashlib.new(kind, data).hexdigest()], f"{name}.{kind} beside {name}",
                      os.path.relpath(path, repository))
    poms = [os.path.join(r, f) for r, _, fs in os.walk(repository) for f in fs if f.endswith(".pom")]
    check(len(poms) == 1, "one POM", poms)
    if poms:
        ns = {"m": "http://maven.apache.org/POM/4.0.0"}
        pom = ElementTree.parse(poms[0]).getroot()
        for field in ["name", "description", "url", "licenses/m:license/m:name", "licenses/m:license/m:url",
                      "scm/m:connection", "scm/m:url", "developers/m:developer/m:name"]:
            element = pom.find("m:" + field, ns)
            check(element is not None and element.text.strip(), f"the POM gives {field}")
        check(pom.findtext("m:licenses/m:license/m:name", "", ns) == "Apache-2.0", "the POM names the licence")
    with open(license, "rb") as f:
        licence = f.read()
    jars = [os.path.join(r, f) for top in (repository, package) for r, _, fs in os.walk(top) for f in fs
            if f.endswith(".jar")]
    check(len(jars) >= 7, "the shipped jars", jars)
    for jar in jars:
        with zipfile.ZipFile(jar) as z:
            names = z.namelist()
            check("META-INF/LICENSE" in names and z.read("META-INF/LICENSE") == licence,
                  f"{os.path.basename(jar)} carries the licence")
            third_party = [n for n in names if n.startswith("legal/") or n.startswith("script-dir/")]
            check(not third_party or "META-INF/NOTICE" in names, f"{os.path.basename(jar)} has a NOTICE",
                  third_party)


def maven(mvn, java, consumer, repository, work):
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(consumer, work)
    result = subprocess.run([mvn, "-o", "-B", "-s", "settings.xml", f"-Dmaven.repo.local={work}/m2",
                             "-Daether.offline.protocols=file", f"-Dtz.repo=file://{repository}",
                             "compile", "dependency:build-classpath", "-Dmdep.outputFile=classpath.txt"],
                            cwd=work, capture_output=True, text=True, timeout=600)
    check(result.returncode == 0, "maven: compile offline against the artifact", result.stdout + result.stderr)
    if result.returncode:
        return
    # (Debian's plugin repository has no checksums: only the artifact's repository counts.)
    warnings = [line for line in result.stdout.splitlines() if "checksum" in line.lower() and "from tezral" in line]
    check(not warnings, "maven: no checksum warnings for the artifact", "\n".join(warnings))
    with open(os.path.join(work, "classpath.txt")) as f:
        classpath = f.read().strip()
    check(classpath.endswith("com/morvane/tzjavaapi/6.71.0/tzjavaapi-6.71.0.jar"), "maven: the artifact", classpath)
    run = subprocess.run([java, "-Djava.library.path=", f"-Djava.io.tmpdir={work}", "-cp",
                          f"target/classes:{classpath}", "demo.ListKeys"], cwd=work, capture_output=True, text=True,
                         env=dict(os.environ, LD_LIBRARY_PATH=""), timeout=120)
    check(run.stdout == "Version 6.71 of October 27, 2025\nRUNTIME_MISSING\n", "maven: the program runs",
          run.stdout + run.stderr)


mode, args = sys.argv[1], sys.argv[2:]
if mode == "layout":
    jni_config = args[:1] != ["--no-jni-config"]
    if not jni_config:
        args = args[1:]
    layout(args[0], args[1:], jni_config)
elif mode == "extract":
    extract(*args)
elif mode == "property":
    library_property(*args)
elif mode == "loaders":
    loaders(*args)
elif mode == "users":
    users(*args)
elif mode == "reproducible":
    reproducible(*args[:8], args[8:])
elif mode == "artifact":
    artifact(*args)
elif mode == "maven":
    maven(*args)
for failure in failures:
    print("FAILED:", failure)
print(f"{mode}: {len(failures)} failures")
sys.exit(1 if failures else 0)
