// "交班查询"'s print as the paper reads: its nineteen columns are scaled to the page, so a
// caption takes two lines of its narrow column, and the whole of each stands in the heads' row,
// above the first hand-over's line.
#include "tests/desk/tableservice.h"
#include "tests/reports/forms/settlementfixture.h"
#include "tests/reports/reportfixture.h"

#include "reports/forms/handoverquery.h"
#include "service/handover.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

class HandOverPrint : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        RegisterReportForms();
    }
};

TEST_F(HandOverPrint, EveryTwoLineCaptionStandsWholeInTheHeadsRow)
{
    // admin's hand-over at desk 01: the sample's settlement of A1 and A2's deposit.
    QString end;
    ConfirmHandOver({TSettlementSource::Desk, QStringLiteral("0000"), QStringLiteral("01")}, QString(), end);
    THandOverQuery form;
    form.show();
    Click(form.BitBtn1);
    const QString pdf = db->folder.path() + "/handovers.pdf";
    {
        TRecordedReportUi ui(pdf);
        for (QAction *a : form.PrintMenu->actions())
            if (a->text() == QStringLiteral("打印预览"))
                a->trigger();
        ASSERT_EQ(ui.calls.size(), 1);
    }
    const QList<TPdfWord> words = PdfWords(pdf);
    // The heads' row lies between the range's line above it and the first row's texts below
    // it (the hand-over's cashier, its date and figures: the texts with a digit or "admin").
    double rangeBottom = 0;
    for (const TPdfWord &w : words)
        if (w.text.startsWith(QStringLiteral("统计时间")))
            rangeBottom = w.box.bottom();
    ASSERT_GT(rangeBottom, 0);
    double rowTop = 1e9;
    for (const TPdfWord &w : words)
        if (w.box.top() > rangeBottom + 1
            && (w.text == QStringLiteral("admin")
                || std::any_of(w.text.begin(), w.text.end(), [](QChar c) { return c.isDigit(); })))
            rowTop = std::min(rowTop, w.box.top());
    ASSERT_LT(rowTop, 1e9);
    for (const QString &caption : {QStringLiteral("收银程序"), QStringLiteral("收银点编号"), QStringLiteral("应收金额"),
                                   QStringLiteral("储值卡金额"), QStringLiteral("反结账冲减")}) {
        SCOPED_TRACE(caption.toStdString());
        // Its pieces: a first line in the heads' row and the rest of it under that in the same
        // column, wherever it was drawn.
        QList<TPdfWord> found;
        for (const TPdfWord &first : words) {
            if (first.box.top() >= rowTop || first.box.top() < rangeBottom - 10 || !caption.startsWith(first.text)
                || first.text.isEmpty())
                continue;
            QList<TPdfWord> pieces{first};
            for (const TPdfWord &w : words)
                if (std::abs(w.box.left() - first.box.left()) < 1.0 && w.box.top() > first.box.top() + 1
                    && w.box.top() < rowTop + 8 && caption.contains(w.text))
                    pieces << w;
            std::sort(pieces.begin(), pieces.end(),
                      [](const TPdfWord &a, const TPdfWord &b) { return a.box.top() < b.box.top(); });
            QString joined;
            for (const TPdfWord &w : pieces)
                joined += w.text;
            if (joined == caption)
                found = pieces;
        }
        ASSERT_FALSE(found.isEmpty());
        for (const TPdfWord &w : found) {
            EXPECT_GE(w.box.top(), rangeBottom - 0.5) << w.text.toStdString();
            EXPECT_LE(w.box.bottom(), rowTop + 0.5) << w.text.toStdString();
        }
    }
}

} // namespace
