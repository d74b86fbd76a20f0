#pragma once

#include "batch/Identifier.h"
#include "batch/OutputFormat.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace xjt::console {

struct BatchOptions {
    QString inputPath;                         // empty or "-": standard input
    int column = 1;                            // the CSV field the identifiers are in, from 1
    bool columnGiven = false;                  // --column was given: no other column is looked in
    std::optional<batch::IdentifierKind> kind; // nothing: guessed from each identifier
    std::chrono::milliseconds pause{1000};
    bool skipInvalid = false;  // leave IMEIs with a wrong check digit out of the requests
    bool restoreZeros = false; // put back the leading 0 of IMEIs a spreadsheet dropped
    QString outputPath;        // empty: standard output
    batch::OutputFormat format = batch::OutputFormat::Csv;
    bool resume = false;
    bool force = false; // start the output afresh even when it holds an earlier run's results
    bool quiet = false;
    bool keepGoing = false; // go on when the site fails five lookups in a row, instead of stopping
    bool keepColumns = false; // the table gives the list back: its own columns, then ours
    QString queryBaseUrl;     // the lookup site's home page
    QString serviceBaseUrl;   // the base of the service pages
};

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    BatchOptions options;
    QString error; // for UsageError
};

// Reads the program's arguments (the first is the program) over `defaults`, which carry the
// built-in site addresses.
CommandLine ParseCommandLine(const QStringList& arguments, BatchOptions defaults);

// What --help prints: every option, with examples.
QString HelpText();

} // namespace xjt::console
