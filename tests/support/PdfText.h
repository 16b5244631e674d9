#pragma once

#include <QString>

namespace orb::test {

// The text layer of a PDF file as pdftotext reads it (pages end in a form feed); empty when
// pdftotext is missing.
QString pdfText(const QString& pdf);
bool havePdfToText();

} // namespace orb::test
