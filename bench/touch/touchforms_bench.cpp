// The touch forms' costs a person waits for: a message box laid out and painted for a 500-byte
// text (aim 10 ms), one tap of the on-screen keyboard reaching the edit on each of its panels
// (aim 5 ms), and looking up every key of the message tables (aim 1 ms in all). Part of
// touch_bench (its main there).
#include "touch/touchkeyboardform.h"
#include "touch/touchmessagebox.h"
#include "touchcore/messagetables.h"
#include "touchcore/resstr.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QToolButton>

#include <benchmark/benchmark.h>

namespace {

void MessageBox500Bytes(benchmark::State &state)
{
    // A server error with names and a break: 500 bytes as the box counts them.
    QString text = QStringLiteral("结账时发生错误!原因:<br>");
    while (true) {
        int bytes = 0;
        for (const QChar c : text)
            bytes += c.unicode() < 0x80 ? 1 : 2;
        if (bytes >= 500)
            break;
        text += bytes % 3 ? QStringLiteral("餐台[A12]") : QStringLiteral("deadlock detected ");
    }
    TTouchMessageBox &box = TouchMessageDialog();
    QImage image(box.size() * 2, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        box.Prepare(text, 3);
        box.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["lines"] = box.Layout().lines;
}

void KeyboardTap(benchmark::State &state)
{
    QWidget form;
    auto *edit = new QLineEdit(&form);
    edit->setMaxLength(1 << 20);
    form.show();
    form.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    ShowTouchKeyboard(edit->mapToGlobal(QPoint(0, edit->height())));
    TTouchKeyboardForm *keyboard = TouchKeyboard();
    // A key of each panel: the main keys, the extended keys beside them, the keypad alone.
    QToolButton *key = keyboard->Key(QStringLiteral("a"));
    if (state.range(0) >= 1) {
        keyboard->ExtendedPanelClick();
        key = keyboard->Key(QStringLiteral("-"), TKeyPanel::Extended);
    }
    if (state.range(0) == 2) {
        keyboard->KeypadOnlyClick();
        key = keyboard->Key(QStringLiteral("7"), TKeyPanel::Keypad);
    }
    QApplication::processEvents();
    int typed = 0;
    for (auto _ : state) {
        key->click();
        if (++typed % 1000 == 0) {
            state.PauseTiming();
            edit->clear();
            state.ResumeTiming();
        }
    }
    if (edit->text().isEmpty() && typed % 1000 != 0)
        state.SkipWithError("the taps did not reach the edit");
    keyboard->close();
}

void LookUpEveryKey(benchmark::State &state)
{
    QStringList keys;
    for (const char *table : MessageTables())
        for (const QString &line : QString::fromUtf8(table).split(QStringLiteral("\r\n")))
            if (line.contains(QLatin1Char('=')))
                keys << line.section(QLatin1Char('='), 0, 0);
    ResStr();
    for (auto _ : state) {
        int found = 0;
        for (const QString &key : keys)
            found += !ResText(key).isEmpty();
        benchmark::DoNotOptimize(found);
    }
    state.counters["keys"] = keys.size();
}

BENCHMARK(MessageBox500Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(KeyboardTap)->ArgName("panel")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookUpEveryKey)->Unit(benchmark::kMicrosecond);

} // namespace
