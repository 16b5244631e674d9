#pragma once

#include <QString>
#include <QUrl>

namespace orb {

// Where the main window's pages lie: the start page, the help page, the maker's web server.
//
// The maker's server is read from the settings file, group "vendor": `baseUrl` (home page; the
// online pages and the FAQ lie below it). Only http and https addresses count; with none set the
// pages show a short local note instead.
QUrl vendorBase();
QUrl vendorPage(const QString& path); // empty without a base

// The online resource page of the resource library: the setting web/resourcePage when it names
// an http or https page; empty otherwise (no address is built in).
QUrl resourcePage();

// The training page of [ 现场培训 ]: the setting vendor/trainingUrl when it names a web page
// (http, https) or a local file (a path or a file: address), else the data folder's own page.
QUrl trainingPage(const QString& dataFolder);
inline constexpr const char* trainingPageName = "zelvo现场培训.htm";

// The online pages of the maker's server.
inline constexpr const char* faqPath = "/fqa.asp";
inline constexpr const char* sourcesPath = "/sources.htm";
inline constexpr const char* salesWordsPath = "/saleswords.htm";
inline constexpr const char* spiritPath = "/spirit.htm";

// The note shown where a page of the maker's server would be.
QString vendorNote();
QString vendorNoteHtml();

// The start page: the rep's own page (powerwords.root: a file path or a web address) when it
// is set and usable, else the data folder's powerwords.htm.
QUrl startPageFor(const QString& root, const QString& dataFolder);
inline constexpr const char* defaultStartPage = "powerwords.htm";

// The help page shipped in the data folder.
inline constexpr const char* helpPageName = "ZELVO! 帮助文档.htm";
QString helpPage(const QString& dataFolder);

} // namespace orb
