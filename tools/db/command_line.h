#pragma once

#include <QString>
#include <QStringList>

namespace tools {

// What brimvale-db makes of its command line before any command runs: the help
// and version texts, the options each command knows, and the database the
// program uses in place of a FILE left out.
//
// An argument that begins with "-" is one of the command's options or it is
// refused, and so is a file name beginning with "-": a mistyped option never
// becomes a file (init --help once made a database named "--help").
struct CommandLine
{
    enum class Action
    {
        Run,    // run `command` with `arguments`
        Show,   // write `text` to standard output and end with 0 (help, version)
        Refuse, // write `text` to standard error and end with 2
    };
    Action action = Action::Refuse;
    QString command;
    QStringList arguments;
    QString text;
    bool fileLeftOut = false; // FILE was left out: `arguments` hold the default in its place
};

// tool arguments: what follows the program's name. defaultFile: the database the
// program beside the tool uses, which stands for a FILE left out.
CommandLine parseCommandLine(const QStringList& toolArguments, const QString& defaultFile);

// The help of the whole tool, as `brimvale-db --help` prints it (the man page is
// made from it).
QString toolHelp();

} // namespace tools
