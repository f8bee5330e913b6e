#pragma once

// The shared shape of the back office's master-data lists and their small dialogs.
//
// A list page: a toolbar of picture buttons (add, modify, delete, more where a list has them),
// the same commands on the grid's pop-up menu, a double-click that modifies, its rows read each
// time it is shown, the grid's layout kept per station.
//
// An edit dialog: captioned fields one under the other, "确定" and "取消"; Enter moves from
// field to field; "确定" runs the dialog's Save and closes it when that succeeds. A database
// failure is shown with its text and the dialog stays.

#include "foundation/baseform.h"
#include "foundation/housegrid.h"
#include "core/sqlhelper.h"

#include <functional>
#include <tuple>

class QFormLayout;
class QHBoxLayout;
class QLayout;
class QMenu;
class QPushButton;
class QVBoxLayout;
class TKWButton;
class TKWComboBox;
class TKWEdit;
class TKWPNGButton;

class TListPage : public TBaseForm {
    Q_OBJECT
public:
    // `gridName` names the grid's stored layout.
    TListPage(const QString &caption, const QString &gridName, QWidget *parent = nullptr);
    ~TListPage() override;

    THouseGrid *cxGrid1 = nullptr;
    TKWPNGButton *KWPNGButton1 = nullptr; // 添加
    TKWPNGButton *KWPNGButton2 = nullptr; // 修改
    TKWPNGButton *KWPNGButton3 = nullptr; // 删除
    QMenu *PopupMenu1 = nullptr;

    // Reads the rows again.
    void Reload();
    bool HasRow() const;
    // The focused row's value of a column (by field name), trimmed.
    QString Current(const QString &field) const;
    // Focuses the first row whose field holds the value (trimmed); false when there is none.
    bool Locate(const QString &field, const QString &value);

    virtual void AddClick() = 0;
    virtual void EditClick() = 0;
    virtual void DeleteClick() = 0;

protected:
    // The rows of the list.
    virtual void OpenRows(TQuery &query) = 0;
    // A further toolbar button (and its pop-up entry when `menuCaption` is not empty).
    TKWPNGButton *AddCommand(const QString &caption, const QString &name, const QString &menuCaption,
                             std::function<void()> run);
    // Names the three standard entries of the pop-up menu.
    void SetMenuCaptions(const QString &add, const QString &edit, const QString &remove);
    void showEvent(QShowEvent *event) override;

    QVBoxLayout *Body = nullptr;
    QHBoxLayout *Toolbar = nullptr;
    // False: the list reads no rows at all (the operator lacks the right to see them).
    bool RowsAllowed = true;

private:
    QList<QAction *> m_standard;
};

// A grid column by field name and caption.
TGridColumn GridColumn(const QString &field, const QString &caption, int width = 100, bool visible = true,
                       bool money = false);

// A toolbar picture button of the back office.
TKWPNGButton *OfficeButton(const QString &caption, const QString &name, QWidget *parent);

// A push button named `name`, put at the end of `layout`.
QPushButton *LayoutButton(const QString &caption, const QString &name, QWidget *parent, QLayout *layout);
// "添加", "修改" and "删除" in that order, named `prefix` + Add, Edit and Delete.
std::tuple<QPushButton *, QPushButton *, QPushButton *> EditButtons(const QString &prefix, QWidget *parent,
                                                                    QLayout *layout);

class TKWCustomEdit;
// Enter in the edit runs `run` instead of moving on.
void RunOnEnter(TKWCustomEdit *edit, std::function<void()> run);

// Runs `work`; a database failure is shown as an error with its text. True when it ran through.
bool ReportingFailure(const std::function<void()> &work);
// Shows the warning, puts the focus on `field` and returns false.
bool Refuse(QWidget *field, const QString &text);
// The same with an error dialog.
bool RefuseWithError(QWidget *field, const QString &text);
// The same with the system box captioned "系统信息".
bool RefuseWithSystemInfo(QWidget *field, const QString &text);

class TEditDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TEditDialog(const QString &caption, QWidget *parent = nullptr);

    TKWButton *btnOK = nullptr;     // 确定
    TKWButton *btnCancel = nullptr; // 取消
    void OKClick();

protected:
    // Checks and writes; true closes the dialog with OK.
    virtual bool Save() = 0;
    // Enter in one of these fields moves to the next; in the last it runs "确定".
    void SetEnterOrder(const QList<QWidget *> &fields) { m_enterOrder = fields; }
    void FormKeyDown(QKeyEvent *event) override;
    TKWEdit *AddEdit(const QString &caption, const QString &name);
    // Any other field under its caption.
    void AddField(const QString &caption, QWidget *field);
    // A line of text (a note) under the fields.
    void AddNote(const QString &text);
    QFormLayout *Fields = nullptr;
    QVBoxLayout *Body = nullptr;

private:
    QList<QWidget *> m_enterOrder;
};

// Steps the list pages share.

// True when the page has a focused row and the user confirms the question about it.
bool ConfirmRow(TListPage *page, const QString &question);
// After a dialog changed the row whose `field` holds `value`: the list read again, that row
// focused.
void ReloadAt(TListPage *page, const QString &field, const QString &value);
// Runs `remove` (a database failure shown) and reads the list again when it deleted the row.
void DeleteAndReload(TListPage *page, const std::function<bool()> &remove);
// The "查询" button of a list's filter bar.
TKWButton *QueryButton(QWidget *parent);
// A captioned filter edit at the end of `bar` whose Enter clicks `query`.
TKWEdit *FilterEdit(QHBoxLayout *bar, const QString &caption, const QString &name, TKWButton *query);
// "设置显示列" (the grid's columns chosen) before the first entry of the page's pop-up menu.
void AddColumnsChoice(TListPage *page, QMenu *menu);
// A combo box named `name` holding `items`.
TKWComboBox *NamedCombo(const QString &name, const QStringList &items, QWidget *parent);
