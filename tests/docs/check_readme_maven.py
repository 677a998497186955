#!/usr/bin/env python3
"""Builds a Maven project made of the README's POM snippet, as a user
pastes it into a POM of their own, with the README's offline command.

usage: check_readme_maven.py <README.md> <mvn> <settings.xml> <Maven repository of the build> <work folder>

The snippet's repository URL is pointed at the build's repository; the POM
around it holds only what every POM holds (coordinates and the compiler's
release) and the plugin versions Debian's packaged repository has, which
settings.xml makes the mirror of the central repository. The README's
ListKeys.java is the project's source.
"""
import re
import shlex
import shutil
import subprocess
import sys

readme, mvn, settings, repository, work = sys.argv[1:6]
with open(readme, encoding="utf-8") as f:
    text = f.read()
failures = []
snippets = re.findall(r"^```xml\n(.*?)^```$", text, re.M | re.S)
command = re.search(r"^    (mvn -o .*)$", text, re.M)
source = re.search(r"^```java\n(.*?public class ListKeys .*?)^```$", text, re.M | re.S)
if len(snippets) != 1 or not command or not source:
    failures.append(f"the README has {len(snippets)} xml blocks (expected 1), an offline mvn command: "
                    f"{bool(command)}, ListKeys.java: {bool(source)}")
else:
    snippet = snippets[0].replace("file:///opt/tezral/share/maven-repo", "file://" + repository)
    pom = f"""<?xml version="1.0" encoding="UTF-8"?>
<project xmlns="http://maven.apache.org/POM/4.0.0">
  <modelVersion>4.0.0</modelVersion>
  <groupId>demo</groupId><artifactId>readme</artifactId><version>1</version>
  <properties>
    <maven.compiler.release>17</maven.compiler.release>
    <project.build.sourceEncoding>UTF-8</project.build.sourceEncoding>
  </properties>
{snippet}
  <build>
    <plugins>
      <plugin><groupId>org.apache.maven.plugins</groupId><artifactId>maven-resources-plugin</artifactId><version>3.3.0</version></plugin>
      <plugin><groupId>org.apache.maven.plugins</groupId><artifactId>maven-compiler-plugin</artifactId><version>3.10.1</version></plugin>
    </plugins>
  </build>
</project>
"""
    shutil.rmtree(work, ignore_errors=True)
    java_folder = f"{work}/src/main/java"
    subprocess.run(["mkdir", "-p", java_folder], check=True)
    with open(f"{work}/pom.xml", "w", encoding="utf-8") as f:
        f.write(pom)
    with open(f"{java_folder}/ListKeys.java", "w", encoding="utf-8") as f:
        f.write(source.group(1))
    args = shlex.split(command.group(1))
    args = [mvn] + args[1:] + ["-B", "-s", settings, f"-Dmaven.repo.local={work}/m2"]
    result = subprocess.run(args, cwd=work, capture_output=True, text=True, timeout=600)
    if result.returncode != 0 or not __import__("os").path.exists(f"{work}/target/classes/ListKeys.class"):
        failures.append(f"{' '.join(args)} ends with status {result.returncode}:\n{result.stdout[-4000:]}"
                        f"{result.stderr[-2000:]}")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
