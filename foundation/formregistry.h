#pragma once

// The forms of the programs by form name ("TF_MemberInfo", "TF_Backups", ...), shared by every
// program: a part registers its forms once at start-up and the windows that open them need no
// knowledge of it. An entry that is not registered still passes its right test and then tells
// the person it is not available.

#include <QString>

#include <functional>

class TBaseForm;

// Makes a new form of a class; the caller owns it.
using TFormFactory = std::function<TBaseForm *()>;

// A form run by its own launcher (modal, with whatever it needs around it).
void RegisterForm(const QString &className, std::function<void()> launcher);
// A form class: the programs open it modally or in a tab. Null unregisters.
void RegisterFormClass(const QString &className, TFormFactory make);
// The class's factory; null when it is not registered.
TFormFactory RegisteredFormClass(const QString &className);
// Runs the launcher of `className`, else shows a new form of the class modally and frees it;
// when neither is registered, the "not available" tip naming `caption`.
void RunRegisteredForm(const QString &className, const QString &caption);

// The tip shown for a command or form that is not available in this build.
QString NotAvailableText(const QString &caption);
