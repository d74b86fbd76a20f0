#pragma once

#include "batch/OutputTable.h"

#include <QByteArray>
#include <QString>

namespace xjt::console {

// Standard error and standard output as the user reads them. On a Windows console text goes
// through WriteConsoleW, so Chinese reads right whatever the console's code page; to a file or
// a pipe, and everywhere else, it goes as UTF-8.

// A reader that goes (a closed pipe) makes a write fail with EPIPE, reported as any failed
// write, rather than end the program with SIGPIPE. Called first thing in main.
void FailWritesToAClosedPipe();

// Writes `text` to standard error, as it is (no line break added).
void WriteToStderr(const QString& text);
// Writes UTF-8 bytes to standard output (a byte-order mark is dropped on a console); empty on
// success, otherwise why not (the disk is full, the reading program has gone, ...).
QString WriteToStdout(const QByteArray& utf8);
// The stream (a FIFO, a device) `path` names, opened to write: each piece is written and
// flushed, its failure told in Chinese. Empty and an error text when it cannot be opened.
batch::ByteSink OpenStreamOutput(const QString& path, QString& error);

// True when standard input is a terminal or console: someone would type the list.
bool StdinIsTerminal();
// True when standard error is a terminal or console, where progress can redraw one line.
bool StderrIsTerminal();

// True when standard output is a terminal or console, where a binary table cannot go.
bool StdoutIsTerminal();

} // namespace xjt::console
