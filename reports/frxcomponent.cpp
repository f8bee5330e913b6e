/*
 * Holds the property access and tree editing of template components. Names are compared without
 * regard to case in a plain list, and the typed readers go through Property. A component owns its
 * children, which point back to it.
 */
#include "reports/frxcomponent.h"

#include <cmath>

bool TReportComponent::HasProperty(const QString &name) const
{
    for (const auto &[key, value] : Attributes)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TReportComponent::Property(const QString &name, const QString &fallback) const
{
    for (const auto &[key, value] : Attributes)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return fallback;
}

double TReportComponent::Number(const QString &name, double fallback) const
{
    bool ok = false;
    const double value = Property(name).toDouble(&ok);
    return ok ? value : fallback;
}

bool TReportComponent::Flag(const QString &name, bool fallback) const
{
    const QString value = Property(name);
    if (value.isEmpty())
        return fallback;
    // Any other text that is not empty reads as false; the fallback serves only a missing or empty
    // value.
    return value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
}

void TReportComponent::SetProperty(const QString &name, const QString &value)
{
    QString key = name;
    QString stored = value;
    if (name.compare(QLatin1String("Font.Size"), Qt::CaseInsensitive) == 0) {
        key = QStringLiteral("Font.Height");
        // 10 points give 10 * 96 / 72 = 13.33, stored as -13.
        stored = QString::number(-std::lround(value.toDouble() * 96.0 / 72.0));
        SetProperty(QStringLiteral("ParentFont"), QStringLiteral("False"));
    }
    for (auto &[k, v] : Attributes)
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            v = stored;
            return;
        }
    // Only a new name is appended; a known one keeps its place in file order.
    Attributes.emplace_back(key, stored);
}

TReportComponent &TReportComponent::Add(const QString &className)
{
    Children.push_back(std::make_unique<TReportComponent>(className));
    Children.back()->Parent = this;
    return *Children.back();
}

void TReportComponent::Remove(const TReportComponent *child)
{
    // Only direct children are compared; pointers to the removed one dangle afterwards.
    std::erase_if(Children, [child](const auto &c) { return c.get() == child; });
}

TReportComponent *TReportComponent::Find(const QString &name)
{
    if (Name().compare(name, Qt::CaseInsensitive) == 0)
        return this;
    // Depth first, so among equal names the first in file order wins.
    for (auto &child : Children)
        if (TReportComponent *found = child->Find(name))
            return found;
    return nullptr;
}
