#pragma once

// HallOffice with the administrator logged in, the stock forms registered and two more
// persons; a stock form opened by its button on the stock frame.

#include "stock/stockregistry.h"
#include "tests/office/officeshell.h"

class StockForms : public OfficeShell {
protected:
    void SetUp() override
    {
        OfficeShell::SetUp();
        RegisterStockForms();
        db->Exec("insert into PersonnelInfo (pID, pName, pState) values ('0101', '李四', 1), ('0102', '王五', 1)");
    }

    template <class Form>
    Form *OpenStock(int button, const QString &formName)
    {
        QTest::mouseClick(window->AdvShapeButton11, Qt::LeftButton);
        auto *frame = qobject_cast<TNavFrame *>(window->Frames->currentWidget());
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return nullptr;
        QTest::mouseClick(frame->Button(QStringLiteral("AdvShapeButton%1").arg(button)), Qt::LeftButton);
        QApplication::processEvents();
        auto *form = qobject_cast<Form *>(window->Tabs->HostedForm(formName));
        EXPECT_TRUE(form && form->isVisible()) << formName.toStdString();
        return form;
    }
};
