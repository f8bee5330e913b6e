#!/usr/bin/env bash
# Run by the test core_fence: a core library's source that includes a header of a window module,
# however it spells it, fails to compile with the fence's word, while a Qt Core header compiles.
# Each probe is compiled with the very command of a core library's source, read from the build's
# compile_commands.json.
set -euo pipefail
build_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
# Prints the compiler's diagnostics; exits with the compiler's status.
compile_as_core() {
  printf '#include %s\n' "$1" >"$scratch/probe.cpp"
  python3 - "$build_dir/compile_commands.json" "$scratch/probe.cpp" <<'PY'
import json, shlex, subprocess, sys
entries = json.load(open(sys.argv[1]))
entry = next(e for e in entries if e["file"].endswith("/core/money.cpp"))
args = shlex.split(entry["command"])
out = args.index("-o")
del args[out:out + 2]
args[args.index("-c") + 1] = sys.argv[2]
run = subprocess.run(args + ["-fsyntax-only"], cwd=entry["directory"], capture_output=True, text=True)
sys.stdout.write(run.stderr)
sys.exit(run.returncode)
PY
}
failed=0
if ! out=$(compile_as_core '<QtCore/QString>'); then
  echo "the probe does not compile a Qt Core include: $out"
  exit 1
fi
for include in '<QtWidgets/QMessageBox>' '<QtWidgets/QtWidgets>' '<QtGui/QColor>' '<QtPrintSupport/QPrinter>' \
               '<QtCharts/QChart>' '<QtSerialPort/QSerialPort>'; do
  if out=$(compile_as_core "$include"); then
    echo "a core source compiled with #include $include"
    failed=1
  elif [[ $out != *"A core library uses Qt Core, Sql and Network only"* ]]; then
    echo "#include $include failed without the fence's word:"
    echo "$out"
    failed=1
  fi
done
rm -rf "$scratch"
exit $failed
