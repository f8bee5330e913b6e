#pragma once

// The base of every window of the restaurant programs: one look (dialog frame, 宋体 9 pt,
// centred on the screen) and one key rule (the form sees keys first; Esc closes it; Enter presses the
// focused button, else the default button, before the focused control can move on with it).

#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QTabWidget;

// What an edit dialog is opened for: a new row, or changing the row it was given.
enum class TEditKind { Add, Modify };

class TBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget *parent = nullptr);
    ~TBaseForm() override;

    // The form's tag, as grids and tabs use it (a grid view with tag 0 selects whole rows).
    int Tag = 0;

    void setVisible(bool visible) override;
    // Runs the form's key preview on a key its host saw first (a form hosted in a tab is not
    // a window of its own, so its preview does not see the window's keys).
    void PreviewKey(QKeyEvent *event) { FormKeyDown(event); }

protected:
    // A dialog frame keeps the size the form was shown at; a sizeable form (the main window)
    // can be resized.
    bool Sizeable = false;

    // Every key pressed anywhere in the form reaches this first (key preview). Mark the event
    // accepted to stop it; the base closes the form on Esc.
    virtual void FormKeyDown(QKeyEvent *event);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enter goes to the focused button, else to the form's default button (one set with
    // setDefault), unless the focused control is a multi-line text or in a grid. True when a
    // button took it.
    bool PressButtonOnEnter(QWidget *focus, const QKeyEvent *key);

    const QKeyEvent *m_previewed = nullptr;
    quint64 m_previewedAt = 0;
    int m_previewedKey = 0;
    QPointer<QWidget> m_previewedBy;
};

// Moves a window, as it is about to show, to the middle of its screen's work area, its frame
// included (FrameMarginsOf).
void MoveToScreenCentre(QWidget *window);
// The margins the window manager's frame adds around `window`: its own once it has one, else
// (a window's frame is known only once it is shown) those of the other windows shown, each side
// at least 4 pixels; none where no window shown has a frame.
QMargins FrameMarginsOf(const QWidget *window);

// True when a top-level form with exactly this object name is open.
bool IsFormOpen(const QString &formName);

// Closes the tab that holds `form` (the tab before it becomes current) and detaches the form,
// which is hidden but not deleted.
void CloseTabbedForm(QTabWidget *tabs, QWidget *form);

// The program's main window (gMainWindow) as the parent of a form; null when there is none.
QWidget *MainWindowWidget();
