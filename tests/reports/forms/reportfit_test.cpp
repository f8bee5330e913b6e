// Every report form, maximised on the smallest screen, fits it: the filter bar of a report with
// many filters goes on in a second row instead of widening the window past the screen, so that
// each of its controls shows without scrolling.
#include "controls/kwcommon.h"
#include "foundation/baseform.h"
#include "foundation/formregistry.h"
#include "reports/forms/reportform.h"
#include "tests/reports/forms/settlementfixture.h"
#include "tests/support/screenfit.h"

#include <memory>

TEST(ReportForms, EachFitsTheSmallestScreen)
{
    InstallKWFontSubstitutions(); // the house font as the programs draw it
    SettlementDatabase db;
    const char *forms[] = {
        "TF_OpenTableBillQuery",   "TF_ItemReverse",
        "TF_AddDishStati",         "TF_CancelFormStati",
        "TF_WithDrawTableQuery",   "TF_GatherCashStati",
        "TF_SignFormStati",        "TF_GatherCashBillStati",
        "TF_GatherCashDateStati",  "TF_GoodsSellSort",
        "TF_GoodsSellStati",       "TF_InvoiceQuery",
        "TF_AddTicketStati",       "TF_NextShiftStati",
        "TF_PeriodStati",          "TF_DestineReport",
        "TF_AverageConsumeStati",  "TF_ClientSellStati",
        "TF_RollbackTableDegree",  "TF_TableBusinessAnalysis",
        "TF_RoomBusinessAnalysis", "TF_ReckonBillQuery",
        "TF_RunningDataTimeLook",  "TF_WaiterOnDuty",
        "TF_CashierAssess",        "TF_SellerWorkStati",
        "TF_EmployeeDeductList",   "TF_ClientFluxStati",
        "TF_SellGoodsTrendChart",  "TF_CancelStati",
        "TF_PresentGoodsStati",    "TF_MemAgioStati",
        "TF_CompanyArrearStati",   "TF_ConsumeDetailStatiAccordToWaiter",
    };
    for (const char *name : forms) {
        SCOPED_TRACE(name);
        const TFormFactory make = RegisteredFormClass(QString::fromLatin1(name));
        ASSERT_TRUE(make);
        std::unique_ptr<TBaseForm> form(make());
        // Shown, so that the filter bar lays its controls out at the width the form gets.
        form->show();
        QApplication::processEvents();
        QList<QWidget *> shown;
        if (auto *report = qobject_cast<TReportForm *>(form.get())) {
            shown = {report->btnClose};
            for (QWidget *w : report->BitBtn1->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (!w->isHidden())
                    shown << w;
        }
        ExpectFitsSmallScreen(form.get(), shown);
    }
}
