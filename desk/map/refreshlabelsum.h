#pragma once

// The worker that recounts the tables per state on a connection of its own and hands the
// numbers to the main window. It never touches a control or con_Global.

#include "tablemap/core/tablemap.h"
#include "core/datamodule.h"

#include <QThread>

class TRefreshLabel_Sum : public QThread {
    Q_OBJECT
public:
    explicit TRefreshLabel_Sum(const TConnectionSettings &settings, QObject *parent = nullptr);

signals:
    // Delivered to the receiver's thread; not raised when the count failed.
    void Counted(const TStateCounts &counts);

protected:
    void run() override;

private:
    TConnectionSettings m_settings;
};
