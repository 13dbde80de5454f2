// Time to read 10 MB documents of each kind (RTF, Word 97-2003 and 2007, PDF, mailbox) beside the
// same text as a plain-text file, as the import reads them (file to plain text). The documents are
// written here, without an office suite.
#include "bench/Corpus.h"
#include "bench/documents/DocumentWriter.h"
#include "core/documents/DocumentReader.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <utility>

namespace {

// The text, in UTF-8; its Word and RTF forms each come to about 10 MB.
constexpr std::size_t textSize = 7600000;
// The texts whose Word 2007 (deflated), PDF and mailbox forms come to about 10 MB.
constexpr std::size_t docxTextSize = 26000000;
constexpr std::size_t pdfTextSize = 8200000;
constexpr std::size_t mboxTextSize = 9500000;

// Word stores runs of text that Windows-1252 can hold as 8-bit pieces and the rest as UTF-16.
// Latin-1 without its control range is enough to choose here; 8-bit runs shorter than a few
// words join the UTF-16 text around them, so that pieces stay of a realistic length.
bool isEightBit(QChar c)
{
    return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() < 0x100);
}

std::vector<docwriter::Piece> pieces(QString text)
{
    constexpr qsizetype shortestEightBitRun = 32;
    text.replace(u'\n', u'\r'); // paragraph marks
    std::vector<docwriter::Piece> result;
    qsizetype wideStart = -1; // start of the UTF-16 piece being gathered
    qsizetype pos = 0;
    auto closeWide = [&](qsizetype end) {
        if (wideStart >= 0)
            result.push_back(docwriter::Piece::wide(text.mid(wideStart, end - wideStart)));
        wideStart = -1;
    };
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && isEightBit(text[end]))
            ++end;
        if (end - pos >= shortestEightBitRun || (wideStart < 0 && end > pos)) {
            closeWide(pos);
            result.push_back(docwriter::Piece::eightBit(text.mid(pos, end - pos).toLatin1()));
        } else if (wideStart < 0) {
            wideStart = pos;
        }
        pos = end;
        while (pos < text.size() && !isEightBit(text[pos])) {
            if (wideStart < 0)
                wideStart = pos;
            ++pos;
        }
    }
    closeWide(text.size());
    return result;
}

struct Files {
    QTemporaryDir folder;
    QString txt, rtf, doc, docx, docxTxt, pdf, pdfTxt, mbox, mboxTxt;

    Files()
    {
        const std::string corpus = bench::makeCorpus(7, textSize);
        const QString text = QString::fromStdString(corpus);
        txt = write("text.txt", QByteArray::fromStdString(corpus));
        rtf = write("text.rtf", docwriter::rtfFile(text));
        doc = write("text.doc", docwriter::wordFile(pieces(text)));
        const auto kind = [this](std::size_t size, const char* name, QByteArray (*form)(const QString&),
                                 QString& document, QString& plain) {
            const std::string corpus = bench::makeCorpus(7, size);
            document = write(name, form(QString::fromStdString(corpus)));
            plain = write((name + std::string(".txt")).c_str(), QByteArray::fromStdString(corpus));
        };
        kind(docxTextSize, "text.docx", docwriter::docxFile, docx, docxTxt);
        kind(pdfTextSize, "text.pdf", docwriter::pdfFile, pdf, pdfTxt);
        kind(mboxTextSize, "text.mbox", docwriter::mboxFile, mbox, mboxTxt);
    }

    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
        return path;
    }
};

const Files& files()
{
    static const Files instance;
    return instance;
}

void read(benchmark::State& state, const QString& path)
{
    qsizetype characters = 0;
    for (auto _ : state) {
        const platform::DocumentText result = platform::readDocument(path);
        if (!result.ok()) {
            state.SkipWithError(qPrintable(result.error));
            return;
        }
        characters = result.text.size();
        benchmark::DoNotOptimize(result.text.constData());
    }
    const double megabytes = double(QFile(path).size()) / 1e6;
    state.counters["file MB"] = megabytes;
    state.counters["characters"] = double(characters);
    state.counters["MB/s"] = benchmark::Counter(megabytes, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char* argv[])
{
    // One benchmark a file, under its own name; the files are written when the first one runs.
    const std::pair<const char*, QString Files::*> benchmarks[] = {
        {"readTxt", &Files::txt},        {"readRtf", &Files::rtf},          {"readDoc", &Files::doc},
        {"readDocx", &Files::docx},      {"readDocxText", &Files::docxTxt}, {"readPdf", &Files::pdf},
        {"readPdfText", &Files::pdfTxt}, {"readMbox", &Files::mbox},        {"readMboxText", &Files::mboxTxt},
    };
    for (const auto& [name, file] : benchmarks) {
        benchmark::RegisterBenchmark(name, [file](benchmark::State& state) {
            read(state, files().*file);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
