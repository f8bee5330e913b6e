#pragma once

// A template as it is stored: the ".fr3" XML tree of components, each with its class, its
// attributes in file order and its children. Attributes nobody here understands (script
// events, preview settings) are kept, so a template is written back as it was read.

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TReportComponent {
public:
    explicit TReportComponent(const QString &className) : ClassName(className) {}

    QString ClassName;
    TReportComponent *Parent = nullptr;
    std::vector<std::pair<QString, QString>> Attributes;
    std::vector<std::unique_ptr<TReportComponent>> Children;
    QString Text; // character data of a node nobody here reads, kept to be written back

    QString Name() const { return Property(QStringLiteral("Name")); }
    bool HasProperty(const QString &name) const;
    QString Property(const QString &name, const QString &fallback = QString()) const;
    double Number(const QString &name, double fallback = 0) const;
    bool Flag(const QString &name, bool fallback) const;
    // Sets a property as a template stores it. "Font.Size" is kept as the stored "Font.Height"
    // (pixels at 96 dpi, negative), and "HAlign"/"VAlign" take their stored words.
    void SetProperty(const QString &name, const QString &value);

    TReportComponent &Add(const QString &className);
    // Takes `child` out of this component and frees it.
    void Remove(const TReportComponent *child);
    // This component or a descendant named `name` (without regard to case); null if none.
    TReportComponent *Find(const QString &name);
};
