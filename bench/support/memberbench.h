#pragma once

// What the member picker benchmarks share: the members stored, and the typing into a picker's
// search edit, one search per keystroke.

#include "core/sqlhelper.h"
#include "members/memberpicker.h"

#include <benchmark/benchmark.h>

// `count` members of two levels, numbered as two stations draw them over days of `perDay`
// numbers each, with names from a few family and given names, their quick codes, a mobile and an
// inner number.
inline void StoreBenchMembers(int count, int perDay)
{
    TSqlHelper helper;
    helper.SetSql("insert into ClientLevel (id, slevel) values ('001', '金卡'), ('002', '银卡')");
    helper.ExecSql();
    helper.SetSql(
        QStringLiteral(
            "insert into Custom (cId, cName, cjm, cLevel, cMobileTel, cId_ID, cMoney, cDateBegin)"
            " select 'MI0' || (1 + n % 2) || to_char(date '2026-01-01' + (n / %2), 'YYMMDD') || lpad((n % %2)::text, 3, '0'),"
            " (array['张','王','李','赵','刘','陈','杨','黄'])[1 + n % 8] || (array['伟','芳','娜','敏','静','丽','强','磊','军','洋'])[1 + (n / 8) % 10] || n,"
            " (array['Z','W','L','Z','L','C','Y','H'])[1 + n % 8] || (array['W','F','N','M','J','L','Q','L','J','Y'])[1 + (n / 8) % 10] || n,"
            " '00' || (1 + n % 2), '139' || lpad(n::text, 8, '0'), 'ID' || lpad(n::text, 10, '0'), n % 1000, '2026-01-01'"
            " from generate_series(0, %1 - 1) n")
            .arg(count)
            .arg(perDay));
    helper.ExecSql();
    helper.SetSql("analyze");
    helper.ExecSql();
}

// Each keystroke of `typed` searches the members `picker` read again, as its search edit does.
inline void TypeIntoPicker(benchmark::State &state, TMemberPicker &picker, const QString &typed)
{
    picker.Reload();
    int keystrokes = 0;
    int rows = 0;
    for (auto _ : state) {
        for (int n = 1; n <= typed.size(); ++n) {
            rows = picker.Search(typed.left(n));
            ++keystrokes;
        }
    }
    state.counters["per_keystroke_ms"] =
        benchmark::Counter(double(keystrokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["last_rows"] = rows;
}
