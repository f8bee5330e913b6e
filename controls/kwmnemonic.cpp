/*
 * Registers a caption's shortcut with its control and recognises the resulting event by id; 0
 * means none.
 */
#include "controls/kwmnemonic.h"

#include <QKeySequence>
#include <QShortcutEvent>
#include <QWidget>

void TKWMnemonic::Set(QWidget *control, const QString &caption)
{
    // The old id belongs to the control that grabbed it, so later calls must pass the same one.
    if (m_id)
        control->releaseShortcut(m_id);
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    m_id = mnemonic.isEmpty() ? 0 : control->grabShortcut(mnemonic);
}

bool TKWMnemonic::Matches(const QEvent *event) const
{
    return m_id && event->type() == QEvent::Shortcut
           && static_cast<const QShortcutEvent *>(event)->shortcutId() == m_id;
}
