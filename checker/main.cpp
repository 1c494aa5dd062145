/*
 * Runs the command-line check of a contest folder and prints what it finds. main parses the
 * arguments, makes sure the folder can be read and installs the contest's setup, then goes through
 * the banks, the setup file and the cues in turn. Each stage adds to the same two tallies,
 * problems and files, which decide the closing line and the exit status: 0 with none, 1 with some.
 * Status 2 is kept for bad arguments or an unreadable folder, found before any file is checked.
 */
#include "banks/bank_check.h"
#include "banks/bank_layout.h"
#include "banks/banks.h"
#include "banks/contest_setup.h"
#include "base/failure.h"
#include "checker/cue_check.h"
#include "checker/setup_check.h"

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

namespace {

// Written with fputs as it stands, since it already ends in a newline, which print would double.
const char* const Help =
    "Uso: zendrilo-check [--fix-encoding] [PASTA]\n"
    "\n"
    "Confere os bancos bqfase1.txt a bqfase4.txt da PASTA (ou da pasta atual) lendo-os como o\n"
    "Zendrilo os lê, e mostra cada problema numa linha ARQUIVO:LINHA: mensagem, depois um resumo.\n"
    "\n"
    "As linhas são numeradas como num editor: a primeira linha do arquivo é a linha 1 (o\n"
    "cabeçalho livre, que o programa não lê); a pergunta 1 do banco 1 ocupa as linhas 2 a 7,\n"
    "e a sua chave é a linha 7.\n"
    "Uma linha termina em CR LF, em CR sozinho ou em LF sozinho, como o programa conta.\n"
    "Um arquivo que não pode ser lido aparece como ARQUIVO: mensagem, sem número de linha.\n"
    "\n"
    "Confere também os sons erro.wav, acerto.wav e letra.wav da mesma pasta: que existam, que o\n"
    "programa saiba tocá-los e que não sejam silenciosos; mostra a duração de cada um. Um som\n"
    "com mais de 30 s é tocado só até os 30 s.\n"
    "\n"
    "Opções:\n"
    "  --fix-encoding  para cada banco salvo em UTF-8, grava ao lado dele uma cópia em\n"
    "                  Windows-1252 chamada NOME.cp1252; nunca sobrescreve um arquivo\n"
    "  -h, --help      mostra esta ajuda\n"
    "\n"
    "Saída: 0 quando não há problemas, 1 quando há, 2 quando a pasta não pode ser lida.\n";

// Adds the newline itself and writes UTF-8 whatever the locale is.
void print(const QString& line, FILE* stream = stdout) {
    std::fputs((line + u'\n').toUtf8().constData(), stream);
}

QString problemLine(const QString& path, const Problem& problem) {
    if (problem.line == 0)
        return QStringLiteral("%1: %2").arg(path, problem.message);
    return QStringLiteral("%1:%2: %3").arg(path).arg(problem.line).arg(problem.message);
}

// The author lines of bank 3 as the program reads them.
QStringList authorLines(const QString& folder) {
    // Loads the bank into an object of its own; if that fails, the list is empty and the setup
    // check goes on without author lines.
    Banks banks;
    const QString name = Banks::fileName(BankLayout::QuoteBank);
    try {
        banks.load(BankLayout::QuoteBank, folder.isEmpty() ? name : folder + u'/' + name);
    } catch (const Failure&) {
        return {};
    }
    QStringList lines;
    // Questions count from 1, and the loop stops at the first whose author line would lie past the
    // end of the bank, so a bank cut short gives fewer lines.
    for (int n = 1; BankLayout::authorLine(n) < banks.lineCount(BankLayout::QuoteBank); ++n)
        lines << banks.line(BankLayout::QuoteBank, BankLayout::authorLine(n));
    return lines;
}

} // namespace

int main(int argc, char* argv[]) {
    // Names are measured in the face the window draws them in; no window is ever opened.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The checker's lines are its own: Qt's notes on the offscreen platform are no part of them.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Debug, info and warning messages are dropped. The handler is in place before
        // QGuiApplication is built, so what Qt says while starting is filtered too.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            print(message, stderr);
    });
    QGuiApplication app(argc, argv);
    QFont::insertSubstitutions(ContestSetup::nameFamily(), ContestSetup::nameFamilySubstitutes());
    QStringList args = QCoreApplication::arguments().mid(1);
    bool fix = false;
    QString folder;
    // Kept apart from folder because an empty argument is also a folder given: a second one after
    // it must still be refused.
    bool folderGiven = false;
    for (const QString& arg : args) {
        // Arguments are handled left to right, so "--help -x" prints the help and returns 0, while
        // "-x --help" stops at the unknown option with 2.
        if (arg == QStringLiteral("-h") || arg == QStringLiteral("--help")) {
            std::fputs(Help, stdout);
            return 0;
        }
        if (arg == QStringLiteral("--fix-encoding")) {
            fix = true;
        } else if (arg.startsWith(u'-') && arg != QStringLiteral("-")) {
            // A lone "-" does not come here; it is taken as a folder name.
            print(QStringLiteral("zendrilo-check: opção desconhecida %1 (veja --help)").arg(arg),
                  stderr);
            return 2;
        } else if (folderGiven) {
            print(QStringLiteral("zendrilo-check: uma pasta só (veja --help)"), stderr);
            return 2;
        } else {
            folder = arg;
            folderGiven = true;
        }
    }
    if (!folderReadable(folder)) {
        print(QStringLiteral("zendrilo-check: a pasta %1 não pode ser lida")
                  .arg(folderGiven ? folder : QStringLiteral(".")),
              stderr);
        return 2;
    }

    // The contest's own authors, as the program takes them, for bank 3's author lines.
    try {
        // Must come before the checks below, which would otherwise run with the program's own
        // authors. If read throws, makeCurrent is not reached and the current setup stays as it
        // was.
        ContestSetup::makeCurrent(
            ContestSetup::read(folder.isEmpty() ? QStringLiteral(".") : folder));
    } catch (const Failure&) {
        // Said below with the file's other problems; the program keeps its own authors.
    }

    // problems counts single findings, files the files with at least one: a bank with three
    // problems and one silent cue end as "4 problemas em 2 arquivos."
    qsizetype problems = 0;
    int files = 0;
    for (const BankReport& report : checkFolder(folder)) {
        for (const Problem& problem : report.problems)
            print(problemLine(report.path, problem));
        problems += report.problems.size();
        files += !report.problems.isEmpty();
        if (!fix || !report.windows1252Copy)
            continue;
        const QString copy = copyPath(report.path);
        // The outcome of the copy is only printed. It changes neither tally, so a failed copy does
        // not alter the exit status, nor does a written one clear the bank's problems.
        switch (writeWindows1252Copy(report.path, *report.windows1252Copy)) {
        case CopyResult::Written:
            print(QStringLiteral("%1: cópia em Windows-1252 gravada; confira e ponha-a no lugar "
                                 "de %2")
                      .arg(copy, QFileInfo(report.path).fileName()));
            break;
        case CopyResult::Exists:
            print(QStringLiteral("%1: já existe; nada foi gravado").arg(copy));
            break;
        case CopyResult::Failed:
            print(QStringLiteral("%1: não foi possível gravar a cópia").arg(copy));
            break;
        }
    }
    const SetupReport setup = checkSetup(folder, authorLines(folder));
    for (const Problem& problem : setup.problems)
        print(problemLine(setup.path, problem));
    problems += setup.problems.size();
    files += !setup.problems.isEmpty();
    // An absent setup file with no problems is passed over in silence.
    if (setup.present && setup.problems.isEmpty())
        print(QStringLiteral("%1: sem problemas").arg(setup.path));
    for (const CueReport& cue : checkCues(folder)) {
        // Cues print a line even when they are fine, since the message then carries the duration
        // and format.
        print(QStringLiteral("%1: %2").arg(cue.path, cue.message));
        // The flag adds 0 or 1 to both tallies, as a cue report holds at most one problem.
        problems += cue.problem;
        files += cue.problem;
    }
    if (problems == 0) {
        print(QStringLiteral("Nenhum problema nos quatro bancos nem nos três sons."));
        return 0;
    }
    print(QStringLiteral("%1 %2 em %3 %4.")
              .arg(problems)
              .arg(problems == 1 ? QStringLiteral("problema") : QStringLiteral("problemas"))
              .arg(files)
              .arg(files == 1 ? QStringLiteral("arquivo") : QStringLiteral("arquivos")));
    return 1;
}
