#pragma once

#include <QList>
#include <QString>

class TEngineConfig;

// One tool of the tools page, read from an Index.Tcg of a Tools/ subfolder.
struct TTool {
    int ID = 0;
    QString Name, FileIco;
    int IcoIndex = 0;
    QString FilePath, FileEXE, FilePara, RegEXE, RegPara, RegHint, Hint1, Hint2;
};

// Every tool of every Tools/<folder>/Index.Tcg, sorted by ID (equal IDs keep their order);
// texts macro-expanded, then "$TP" replaced by the tool's folder.
QList<TTool> LoadTools(const TEngineConfig &config);

// Start the tool or its component registration as a program of its own (no shell): the
// parameters split into words; the working folder FilePath. False when it cannot start.
bool RunTool(const TTool &tool);
bool RunToolRegistration(const TTool &tool);
