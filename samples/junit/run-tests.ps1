# Compiles the licence check and its tests and runs them against the
# simulated key runtime (Windows; run-tests.sh is the same for Linux): two
# test classes once per key file (named in TZSIM_KEYS), and the error-path
# tests, which load their key files themselves through the test-support
# jar (com.morvane.sim).
#   powershell -ExecutionPolicy Bypass -File run-tests.ps1 <install prefix> <junit-platform-console-standalone.jar>
# The prefix holds the library (bin\), the Java API (share\java\) and the
# simulated runtime with the test-support jar (simulated-runtime\). Exit status: 0 all tests passed,
# 1 a test failed, 2 the command line or the prefix is not what it should
# be, or the JUnit jar is missing.
param([string]$Prefix, [string]$JUnit)
$usage = 'usage: run-tests.ps1 <install prefix> <junit-platform-console-standalone.jar>'
if (-not $Prefix -or -not $JUnit -or $args.Count -gt 0) {
    [Console]::Error.WriteLine($usage)
    exit 2
}
$api = Join-Path $Prefix 'share\java\tzjavaapi.jar'
if (-not (Test-Path -LiteralPath $api -PathType Leaf)) {
    [Console]::Error.WriteLine("run-tests.ps1: $api not found: $Prefix is not an install prefix ($usage)")
    exit 2
}
if (-not (Test-Path -LiteralPath $JUnit -PathType Leaf)) {
    [Console]::Error.WriteLine("run-tests.ps1: the JUnit 5 console launcher $JUnit is not there " +
                               '(junit-platform-console-standalone.jar, from the JUnit project)')
    exit 2
}
$out = Join-Path ([IO.Path]::GetTempPath()) ('licence-sample-' + [guid]::NewGuid())
New-Item -ItemType Directory -Path $out | Out-Null
try {
    $sources = Get-ChildItem -LiteralPath (Join-Path $PSScriptRoot 'src'), (Join-Path $PSScriptRoot 'test') `
        -Recurse -Filter '*.java' | ForEach-Object { $_.FullName }
    $simulator = Join-Path $Prefix 'simulated-runtime'
    $sim = Join-Path $simulator 'tzsimtest.jar'
    & javac -d $out -cp "$api;$sim;$JUnit" $sources
    if ($LASTEXITCODE -ne 0) { exit 1 }
    $env:PATH = $simulator + ';' + $env:PATH
    $library = Join-Path $Prefix 'bin'
    $keys = Join-Path $PSScriptRoot 'keys'
    foreach ($run in @(@('present.ini', 'com.example.licence.LicensedTest'),
                       @('none.ini', 'com.example.licence.UnlicensedTest'),
                       @('none.ini', 'com.example.licence.LicenceErrorsTest'))) {
        $env:TZSIM_KEYS = Join-Path $keys $run[0]
        & java "-Djava.library.path=$library" "-Dcom.morvane.sim.keys=$keys" -jar $JUnit --disable-banner `
            --disable-ansi-colors --fail-if-no-tests -cp "$out;$api;$sim" --select-class $run[1]
        if ($LASTEXITCODE -ne 0) { exit 1 }
    }
    exit 0
} finally {
    Remove-Item -LiteralPath $out -Recurse -Force -ErrorAction SilentlyContinue
}
