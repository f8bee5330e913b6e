#!/usr/bin/env bash
# Run by the test window_writes: no source of a library of windows or of a program holds an
# INSERT, UPDATE, DELETE, TRUNCATE, MERGE or COPY ... FROM statement. A write decides what the
# database holds, so it belongs to a rule of a core library, tested without a window
# (docs/libraries.md); a window calls the rule.
# The libraries of windows and the programs are those the configure found linking Qt Widgets
# outside the tests and the benchmarks; their sources are listed in the file given (one path a
# line), and every header of the tree they include is read too (a program's main.cpp may include
# one that no library lists), save those of the core folders (the third file: one folder a line),
# whose rules may write. A statement is found in the text of the string literals
# (adjacent literals joined, as the compiler joins them), also one begun in a literal and
# finished by code ("update " + table + " set ..."). The engine manager's own catalog (its
# vsql_ tables in the server's system database) is not the restaurant's and is left to it.
# Names every statement found by file and line.
set -euo pipefail
source_dir=$1
list=$2
core_folders=$3
python3 - "$source_dir" "$list" "$core_folders" <<'PY'
import os, re, sys

source_dir, listing, core_listing = sys.argv[1], sys.argv[2], sys.argv[3]
files = {line.strip() for line in open(listing, encoding="utf-8") if line.strip()}
core_folders = [line.strip().rstrip("/") + "/" for line in open(core_listing, encoding="utf-8") if line.strip()]

def included_headers(path):
    """The headers of the tree that `path` includes, resolved as the compiler finds them (from the
    top of the tree, where every library's include folder is, or beside the file)."""
    try:
        text = open(path, encoding="utf-8").read()
    except (FileNotFoundError, UnicodeDecodeError):
        return []
    found = []
    for name in re.findall(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^>"]+)[>"]', text, re.MULTILINE):
        for base in (source_dir, os.path.dirname(path)):
            candidate = os.path.normpath(os.path.join(base, name))
            if candidate.startswith(source_dir + "/") and os.path.isfile(candidate):
                found.append(candidate)
                break
    return found

def in_core_folder(path):
    return any(path.startswith(folder) for folder in core_folders)

# Every header reached from the listed sources, through headers too, but the core's.
todo = sorted(files)
while todo:
    for header in included_headers(todo.pop()):
        relative = header[len(source_dir) + 1:]
        if header in files or in_core_folder(header) or relative.startswith(("tests/", "bench/")):
            continue
        files.add(header)
        todo.append(header)
files = sorted(files)

def literals(text):
    """The string literals of C++ source `text` as (line, text), adjacent ones joined."""
    out, i, n, line = [], 0, len(text), 1
    pending, pending_line, last_end = None, 0, -1
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
        elif c == "'" and not (i > 0 and (text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            start_line = line
            raw = re.search(r'R$', text[max(0, i - 3):i]) is not None
            if raw:
                m = re.match(r'"([^(\s]*)\(', text[i:])
                delim = ")" + m.group(1) + '"'
                j = text.find(delim, i + m.end())
                body = text[i + m.end():j]
                end = j + len(delim)
            else:
                j = i + 1
                while j < n and text[j] != '"':
                    j += 2 if text[j] == "\\" else 1
                body = text[i + 1:j]
                end = j + 1
            line += text.count("\n", i, end)
            between = text[last_end:i] if last_end >= 0 else None
            if pending is not None and between is not None and re.fullmatch(r"\s*", between):
                pending += body
            else:
                if pending is not None:
                    out.append((pending_line, pending))
                pending, pending_line = body, start_line
            last_end = end
            i = end
        else:
            i += 1
    if pending is not None:
        out.append((pending_line, pending))
    return out

name = r'[A-Za-z_"%:\[\]][\w"%:.\[\]]*'
statement = re.compile(
    r"\b(?:insert\s+into\s+(?P<i>" + name + r")"
    r"|delete\s+from\s+(?P<d>" + name + r")"
    r"|(?<!for )(?<!do )(?<!key )update\s+(?:only\s+)?(?P<u>" + name + r")(?:\s+(?:as\s+)?\w+)?\s+set\b"
    r"|truncate\s+(?:table\s+)?(?:only\s+)?(?P<t>" + name + r")"
    r"|merge\s+into\s+(?:only\s+)?(?P<m>" + name + r")"
    r"|copy\s+(?P<c>" + name + r")(?:\s*\([^)]*\))?\s+from\b)",
    re.IGNORECASE)
# A statement's first words alone in a literal, its table added by code.
head = re.compile(r"\s*(?:insert\s+into|update|delete\s+from|truncate(?:\s+table)?|merge\s+into|copy)\s+",
                  re.IGNORECASE)
catalog = re.compile(r'"?vsql_', re.IGNORECASE)
def writes(body):
    return head.fullmatch(body) is not None or any(
        not catalog.match(next(t for t in m.groups() if t)) for m in statement.finditer(body))

# The finder finds what it is for, and the build gave it sources: a check that finds nothing
# because it reads nothing would pass for ever.
probe = '''q.exec(QStringLiteral("update ") + table + " set a = 1");
ExecSqlOn(db, "insert into "
              "BillInfo (bID) values (:id)", params);
OpenSqlOn(db, "select 1 from TableInfo for update"); // "delete from TableInfo"
RunSql("delete from vsql_dbfiles where Name = ?");
q.exec("TRUNCATE TABLE BillDetail");
q.exec("merge into StockInfo s using x on s.sGoodsID = x.id when matched then delete");
q.exec("copy Custom (cId, cName) from stdin");
q.exec("copy (select * from Custom) to stdout");
q.exec("select trunc(bCash) from ReckonBF");'''
if [line for line, body in literals(probe) if writes(body)] != [1, 2, 6, 7, 8] or not files:
    print("the check finds no write statement in its probe, or has no sources to read")
    sys.exit(1)

found = 0
for path in files:
    try:
        text = open(path, encoding="utf-8").read()
    except FileNotFoundError:
        continue
    shown = path[len(source_dir) + 1:] if path.startswith(source_dir + "/") else path
    for line, body in literals(text):
        if writes(body):
            print(f"{shown}:{line}: {' '.join(body.split())[:120]}")
            found += 1
if found:
    print(f"{found} write statement(s) in the libraries of windows and the programs: a write goes in a rule of the core "
          "library of its area, which the window calls (docs/libraries.md).")
    sys.exit(1)
print(f"{len(files)} sources of the libraries of windows and the programs hold no write statement")
PY
