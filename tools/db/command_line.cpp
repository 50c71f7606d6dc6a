/*
 * Turns brimvale-db's arguments into a CommandLine that says whether to run a command, show help
 * or version text, or refuse. One static table of commands gives each command's synopsis,
 * description, argument kinds and the options it knows. Both the whole tool's help and each
 * command's help are printed from that table, and parsing looks the command up there.
 * parseCommandLine handles help and version first, then sorts the remaining words into options and
 * positional arguments. It inserts the default database where FILE was left out, and last it
 * refuses any file argument whose name begins with "-".
 */
#include "command_line.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>

#ifndef BRIMVALE_VERSION
#error "The build gives the tool the program's version"
#endif

namespace tools {

namespace {

// What an argument of a command stands for.
enum class Argument
{
    File,         // a Brimvale database file
    FileOrServer, // a database file, or "--server SERVER"
    NewFile,      // a file the command writes
    Server,
    InvoiceId,
    Word, // a word the command reads: a list's name, a month
};

// One entry of the command table. The order of arguments is the order the positional words must
// come in. Only options listed in flags or valueOptions are accepted.
struct Command
{
    QString name;
    QString synopsis; // what follows "brimvale-db "
    QString description;
    QList<Argument> arguments; // with FILE given
    QStringList flags;         // options on their own
    QStringList valueOptions;  // options followed by their value
    // When true, and exactly one positional argument is missing, parseCommandLine puts the default
    // file in the place of the first argument.
    bool fileMayBeLeftOut = false;
};

// Built on the first call and kept for the program's lifetime. Entry order is the order toolHelp
// lists the commands. Every name here is distinct, so the lookup finds a single entry.
const QList<Command>& commands()
{
    static const QList<Command> all = {
        {"init",
         "init [--if-missing] [FILE]",
         "create FILE from the schema (newest version); an existing file is\n"
         "refused, or kept as it is with --if-missing",
         {Argument::NewFile},
         {"--if-missing"},
         {},
         true},
        {"demo",
         "demo [--invoices N] [--lines-per-invoice N] [FILE]",
         "fill FILE (made when missing), which holds no invoices yet, with a demo\n"
         "data set: N invoices (300) of 1 to 8 lines, or N lines each",
         {Argument::NewFile},
         {},
         {"--invoices", "--lines-per-invoice"},
         true},
        {"check",
         "check [FILE | --server SERVER]",
         "whether FILE is an intact Brimvale database whose data agree (every line\n"
         "has its invoice, every invoice's stored totals are those of its lines,\n"
         "the browser's kept line counts and sums are those of the lines); lists\n"
         "what disagrees and exits with 1; notes the numbers abandoned below a\n"
         "higher one",
         {Argument::FileOrServer},
         {},
         {},
         true},
        {"backup",
         "backup [FILE | --server SERVER] COPY",
         "a consistent copy of FILE (COPY must not exist); of a SERVER a pg_dump\n"
         "archive, which pg_restore reads",
         {Argument::FileOrServer, Argument::NewFile},
         {},
         {},
         true},
        {"migrate",
         "migrate [FILE | --server SERVER]",
         "bring FILE up to the newest schema version; a copy from before is kept\n"
         "beside it (FILE.vN.bak)",
         {Argument::FileOrServer},
         {},
         {},
         true},
        {"print-invoice",
         "print-invoice [--copies original|copy|both | --pdfa] [FILE] INVOICE_ID OUT.pdf",
         "the printed receipt/tax invoice as a PDF, without a window: the original\n"
         "(the default), the seller's copy, or both, each page marked as such;\n"
         "--pdfa: the original as an archival PDF/A-3 with the invoice's XML inside",
         {Argument::File, Argument::InvoiceId, Argument::NewFile},
         {"--pdfa"},
         {"--copies"},
         true},
        {"email-invoice",
         "email-invoice [FILE | --server SERVER] INVOICE_ID",
         "send the invoice to its customer's e-mail address as the archival PDF/A-3\n"
         "(e-Tax Invoice by Email: a copy to the settings' CC, the timestamp\n"
         "service), through the mail server of the settings",
         {Argument::FileOrServer, Argument::InvoiceId},
         {},
         {},
         true},
        {"export",
         "export [FILE | --server SERVER] invoices|customers|products OUT.xlsx|OUT.csv",
         "the invoice browser (every line of every invoice, grouped by invoice),\n"
         "the customers or the products as the program's lists show them, to a\n"
         "workbook or a CSV file; OUT is replaced only by a complete file",
         {Argument::FileOrServer, Argument::Word, Argument::NewFile},
         {},
         {},
         true},
        {"sales-tax-report",
         "sales-tax-report [FILE | --server SERVER] YYYY-MM OUT.pdf|OUT.xlsx|OUT.csv",
         "the sales tax report of a tax month (every invoice, credit and debit\n"
         "note issued or cancelled in it, with the month's totals) as the program\n"
         "prints or exports it; a month without documents gives the heading and\n"
         "empty totals; OUT is replaced only by a complete file",
         {Argument::FileOrServer, Argument::Word, Argument::NewFile},
         {},
         {},
         true},
        {"pg-init",
         "pg-init SERVER",
         "make the schema in an empty PostgreSQL database (one that holds anything\n"
         "is refused)",
         {Argument::Server},
         {},
         {},
         false},
        {"link",
         "link [FILE] SERVER",
         "FILE names SERVER: the program works on the server from then on",
         {Argument::File, Argument::Server},
         {},
         {},
         true},
        {"unlink",
         "unlink [FILE]",
         "FILE names no server any more: the program works on the file again",
         {Argument::File},
         {},
         {},
         true},
        {"copy-to-pg",
         "copy-to-pg [FILE] SERVER",
         "copy FILE's data to a server fresh from pg-init, in one transaction,\n"
         "kept only when every table's row count and sums agree",
         {Argument::File, Argument::Server},
         {},
         {},
         true},
    };
    return all;
}

const QString kFileText =
    QStringLiteral("FILE is a Brimvale database file. Left out, it is the database the program\n"
                   "beside this tool uses: database/dbinvoice.mdb beside a program started from\n"
                   "its build folder, and for an installed program each user's own:\n"
                   "  ~/.local/share/Brimvale/database/dbinvoice.mdb\n"
                   "(below $XDG_DATA_HOME instead of ~/.local/share when that is set).\n");

const QString kServerText =
    QStringLiteral("SERVER is a PostgreSQL database, written as in a connection string:\n"
                   "  host=...;port=...;database=...;user=...;password=...;sslmode=...\n"
                   "A value holding \";\" or a quote goes in double quotes, inner ones doubled.\n");

// Prefixes every line with width spaces, including the first line and any empty ones. toolHelp
// uses 8, which sets each description under its synopsis.
QString indented(const QString& text, int width)
{
    const QString margin(width, u' ');
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line.prepend(margin);
    return lines.join(u'\n');
}

// Commands that can name a server get the SERVER syntax added to their help.
bool takesServer(const Command& command)
{
    return command.arguments.contains(Argument::Server) || command.arguments.contains(Argument::FileOrServer);
}

// Descriptions are stored lower-case and without a final full stop, so this raises the first
// letter and adds the stop. For example "fill FILE ..." becomes "Fill FILE ....". Indexing [0]
// needs a non-empty description, which every entry has. The default path is shown only where FILE
// may be left out.
QString commandHelp(const Command& command, const QString& defaultFile)
{
    QString text = QStringLiteral("Usage: brimvale-db %1\n").arg(command.synopsis);
    QString description = command.description;
    description[0] = description[0].toUpper();
    text += description + QStringLiteral(".\n");
    if (command.fileMayBeLeftOut)
        text += QStringLiteral("\nFILE left out: %1\n(the database the program beside this tool uses)\n")
                    .arg(defaultFile);
    if (takesServer(command))
        text += u'\n' + kServerText;
    return text;
}

QString usageLine()
{
    return QStringLiteral("Usage: brimvale-db COMMAND [OPTION]... [ARGUMENT]...\n");
}

QString versionText()
{
    // BRIMVALE_VERSION must be a string literal, because it is pasted between two literals. The
    // #error at the top stops the build when it is not defined.
    return QStringLiteral("brimvale-db (Brimvale) " BRIMVALE_VERSION "\n");
}

bool isHelp(const QString& argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

// A command that takes FILE or SERVER is given a server only as "--server SERVER":
// a FILE is always a file, whatever its name holds.
const QString kServerOption = QStringLiteral("--server");

// Refusals carry the tool's name in front and end with a newline, ready for standard error.
CommandLine refused(const QString& text)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.text = QStringLiteral("brimvale-db: ") + text + u'\n';
    return line;
}

// Show text goes out unchanged, without the prefix that refusals get.
CommandLine shown(const QString& text)
{
    CommandLine line;
    line.action = CommandLine::Action::Show;
    line.text = text;
    return line;
}

} // namespace

// The command list comes from the same table as each command's help, so a new entry shows up in
// both.
QString toolHelp()
{
    QString text = usageLine();
    text += QStringLiteral("Creates, fills, checks, migrates and backs up Brimvale database files, prints\n"
                           "an invoice to PDF, exports the lists and the sales tax report, and sets up\n"
                           "a PostgreSQL server for several desks.\n"
                           "\nCommands:\n");
    for (const Command& command : commands())
        text += QStringLiteral("  %1\n%2\n").arg(command.synopsis, indented(command.description, 8));
    text += u'\n' + kFileText + u'\n' + kServerText;
    text += QStringLiteral("\nOptions:\n"
                           "  -h, --help     show this help, or after a command that command's help,\n"
                           "                 and exit\n"
                           "      --version  show the version and exit\n"
                           "\nExit status:\n"
                           "  0  done\n"
                           "  1  the command failed, or check found data that disagree\n"
                           "  2  the command line was not understood\n");
    return text;
}

// Only the first word can be help, --version or a command name. After a command name, --help or -h
// anywhere shows that command's help even when other words are wrong, because it is checked before
// any option is judged.
CommandLine parseCommandLine(const QStringList& toolArguments, const QString& defaultFile)
{
    if (toolArguments.isEmpty())
        return refused(QCoreApplication::translate("brimvale-db", "a command is missing\n") + usageLine() +
                       QCoreApplication::translate("brimvale-db", "(brimvale-db --help lists the commands)"));
    const QString& name = toolArguments.first();
    if (isHelp(name))
        return shown(toolHelp());
    if (name == QLatin1String("--version"))
        return shown(versionText());

    const Command* command = nullptr;
    for (const Command& candidate : commands()) {
        if (candidate.name == name)
            command = &candidate;
    }
    // A first word beginning with "-" is reported as an unknown option rather than an unknown
    // command. For example "--colour" gives "unknown option '--colour'".
    if (!command)
        return refused(
            (name.startsWith(u'-') ? QCoreApplication::translate("brimvale-db", "unknown option '%1'")
                                   : QCoreApplication::translate("brimvale-db", "unknown command '%1'"))
                .arg(name) +
            QCoreApplication::translate("brimvale-db", " (brimvale-db --help lists the commands)"));

    QStringList arguments = toolArguments.mid(1);
    for (const QString& argument : std::as_const(arguments)) {
        if (isHelp(argument))
            return shown(commandHelp(*command, defaultFile));
    }

    // Options are checked by name, anywhere; what is left are the command's
    // arguments proper.
    QList<qsizetype> positions;
    // "--server" takes the place of a FILE-or-SERVER argument and swallows the next word. A value
    // option also swallows the next word, whatever it is, so "--invoices -1" reaches the demo
    // command instead of being refused here. Flags are skipped, any other word starting with "-"
    // is refused, and the rest are positional. Example: "demo --invoices 5 out.mdb" leaves
    // positions {2}.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == kServerOption && command->arguments.contains(Argument::FileOrServer)) {
            positions.append(i); // stands for FILE, its value follows
            ++i;
            continue;
        }
        if (command->valueOptions.contains(argument)) {
            ++i; // its value, whatever it looks like; the command checks it
            continue;
        }
        if (command->flags.contains(argument))
            continue;
        if (argument.startsWith(u'-'))
            return refused(
                QCoreApplication::translate(
                    "brimvale-db", "unknown option '%1' for %2 (brimvale-db %2 --help says what it takes)")
                    .arg(argument, command->name));
        positions.append(i);
    }

    CommandLine line;
    line.action = CommandLine::Action::Run;
    line.command = command->name;
    // When exactly one positional argument is missing, the default goes where the first given one
    // was, or at the end when none was given. Positions at or after that point shift by one.
    // Example: "link SERVER" has positions {0}, so the default goes in at 0 and positions become
    // {0, 1}. "demo --invoices 5" gets the default at index 2, after the options.
    if (command->fileMayBeLeftOut && positions.size() == command->arguments.size() - 1) {
        const qsizetype at = positions.isEmpty() ? arguments.size() : positions.first();
        arguments.insert(at, defaultFile);
        for (qsizetype& position : positions) {
            if (position >= at)
                ++position;
        }
        positions.prepend(at);
        line.fileLeftOut = true;
    }

    // A file named like an option is refused even behind a folder ("./-x"):
    // nobody means it, and every later command line would read it as one.
    if (positions.size() == command->arguments.size()) {
        for (qsizetype n = 0; n < positions.size(); ++n) {
            const QString& argument = arguments[positions[n]];
            const Argument kind = command->arguments[n];
            const bool isFile = kind == Argument::File || kind == Argument::NewFile ||
                                (kind == Argument::FileOrServer && argument != kServerOption);
            if (isFile && QFileInfo(argument).fileName().startsWith(u'-'))
                return refused(QCoreApplication::translate(
                                   "brimvale-db",
                                   "'%1': a file name beginning with \"-\" is refused, since it reads "
                                   "as an option")
                                   .arg(argument));
        }
    }
    // Options stay in the list in their places, so the command reads both them and its positional
    // words from it.
    line.arguments = arguments;
    return line;
}

} // namespace tools
