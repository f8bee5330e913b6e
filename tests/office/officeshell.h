#pragma once

// HallOffice's main window with the administrator logged in, its settings entries clicked
// with the mouse, and the form each opens: a hosted form from its tab, a modal one worked on
// while it is shown.

#include "foundation/formtabs.h"
#include "office/officemainwindow.h"
#include "office/navframe.h"
#include "tests/office/officefixture.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>

#include <functional>
#include <memory>

class OfficeShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<OfficeDatabase>();
        gMachineNo = QStringLiteral("01");
        window = std::make_unique<TOfficeMainWindow>();
        window->resize(1100, 760);
        TOperatorLoginForm login(BackOfficeLogin());
        login.UserLabel = window->RzStatusPane1;
        ASSERT_TRUE(TypeLogin(login, "0000", ""));
        window->FinishCreation();
        window->show();
        QApplication::processEvents();
        db->prompts.Clear();
    }

    void TearDown() override
    {
        window.reset();
        db.reset();
    }

    // Clicks the settings frame's entry `button` ("AdvShapeButton3" ...) with the mouse.
    void ClickSettingsEntry(const QString &button)
    {
        QTest::mouseClick(window->AdvShapeButton13, Qt::LeftButton);
        auto *frame = qobject_cast<TNavFrame *>(window->Frames->currentWidget());
        ASSERT_NE(frame, nullptr);
        QTest::mouseClick(frame->Button(button), Qt::LeftButton);
        QApplication::processEvents();
    }

    // The form the entry hosts in its tab.
    template <class Form>
    Form *OpenHosted(const QString &button, const QString &formName)
    {
        ClickSettingsEntry(button);
        auto *form = qobject_cast<Form *>(window->Tabs->HostedForm(formName));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
        EXPECT_TRUE(form && form->isVisible());
        return form;
    }

    // Clicks the entry of a modal form and runs `work` on the form while it is shown; the
    // form is closed afterwards.
    template <class Form>
    void WithModal(const QString &button, const std::function<void(Form &)> &work)
    {
        OnModal<Form>([&] { ClickSettingsEntry(button); }, work);
    }

    // Runs `open`, which shows a modal form, and `work` on that form while it is shown.
    template <class Form>
    static void OnModal(const std::function<void()> &open, const std::function<void(Form &)> &work)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
            if (form) {
                form->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(form));
                work(*form);
                ran = true;
                form->close();
            }
        });
        open();
        EXPECT_TRUE(ran);
    }

    // The first value of a query on a connection of its own (another station's view).
    QString Text(const QString &sql)
    {
        QSqlDatabase other = db->database.open();
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }
    int Count(const QString &table, const QString &where = QString())
    {
        return Text("select count(*) from " + table + (where.isEmpty() ? QString() : " where " + where)).toInt();
    }

    std::unique_ptr<OfficeDatabase> db;
    std::unique_ptr<TOfficeMainWindow> window;
};
