#!/usr/bin/env bash
# Run by the test type_names_unique: no two types of the global namespace (classes, structs
# and enums) share a name across the libraries' sources. Every program links many libraries
# into one binary, and the linker merges a type's inline members (constructors, container
# code) by name: one type's constructor would then serve the other; and two functions taking
# two enums of one name get one mangled name. Types inside a namespace (named or anonymous)
# are left out, and so are the definitions of nested types (`struct TOuter::TInner {`).
set -euo pipefail
cd "$1"
shift
find "$@" -name '*.h' -o -name '*.cpp' | sort | xargs awk '
  FNR == 1 { inside = 0 }
  /^namespace[ A-Za-z0-9_]*\{/ { inside++ }
  /^\} *\/\/ *namespace/ { if (inside > 0) inside-- }
  inside == 0 && match($0, /^(struct|class) [A-Z][A-Za-z0-9_]+ *(:[^:]|:$|\{|final)/) {
    split(substr($0, RSTART, RLENGTH), w, /[ :{]+/)
    print w[2] "\t" FILENAME ":" FNR
  }
  inside == 0 && match($0, /^enum( class| struct)? [A-Z][A-Za-z0-9_]+ *(:|\{|$)/) {
    n = split(substr($0, RSTART, RLENGTH), w, /[ :{]+/)
    name = (w[2] == "class" || w[2] == "struct") ? w[3] : w[2]
    print name "\t" FILENAME ":" FNR
  }' | sort | awk -F'\t' '
  $1 == last { if (!shown) print lastAt; print $2 "\t" $1; shown = 1; bad = 1; next }
  { last = $1; lastAt = $2 "\t" $1; shown = 0 }
  END { exit bad }'
