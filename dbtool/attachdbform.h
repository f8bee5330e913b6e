#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The attach dialog: database name, data file and log file. Each change of the data file box
// reads the file and fills in the name and the log file beside it.
class TAttachDBForm : public QDialog {
    Q_OBJECT
public:
    explicit TAttachDBForm(QWidget *parent = nullptr);

    QString Name() const;
    QString DataFile() const;
    QString LogFile() const;

    QLineEdit *Edit1 = nullptr; // data file
    QLineEdit *Edit2 = nullptr; // log file
    QLineEdit *Edit3 = nullptr; // name
    QPushButton *OkButton = nullptr;

private:
    void DataFileChanged(const QString &path);
    void Confirm();
};
