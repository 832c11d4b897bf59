/*
 * Keeps the program's user-facing texts in a table indexed by text number and language, and fills
 * the German and English columns for every name in Text. TexteLaden writes each row through set,
 * and a row that quotes another reads it back from the table, so the order of its calls matters.
 * at reads a cell by plain numbers and answers any out-of-range request with one shared constant
 * instead of indexing. Multi-line texts use carriage returns as line breaks, added either by
 * concatenating CR or through lines.
 */
#include "Texte1.h"

namespace tolvane {

namespace {
// As a std::string, CR lets a string literal be joined with "literal" + CR; two bare literals
// could not be added with +. In "a" + CR + CR the first + already yields a std::string, so the
// rest of the chain works.
const std::string CR = "\r";
// at returns a reference to this object when asked for a cell outside the table; because it lives
// at namespace scope, that reference stays valid after the call returns.
const std::string kEmpty;

// Builds a text from pairs of a line and a count of carriage returns to put after it. For example,
// {{"a", 2}, {"b", 0}} gives "a\r\rb". A count of 0 on the last pair leaves no break at the end.
std::string lines(std::initializer_list<std::pair<const char*, int>> parts) {
  std::string out;
  // Each line is followed by a run of crs carriage returns, so a count of 3 after a line leaves
  // two empty lines before the next.
  for (const auto& [line, crs] : parts) out += std::string(line) + std::string(static_cast<std::size_t>(crs), '\r');
  return out;
}
// A row of underscores that the manual-install steps draw under their heading. In those texts it
// is followed by three returns, which keeps it clear of the numbered steps.
const char* kUnderscores = "___________________________________________________";
}  // namespace

// Accepts n from 0 to 100 and language from 0 to 2. Any other pair returns kEmpty instead of
// reading outside the table. For example, at(27, 2) gives the English text of Text::ReallyQuit,
// while at(101, 1) or at(5, 3) gives kEmpty.
const std::string& Texte1::at(int n, int language) const {
  if (n < 0 || n > 100 || language < 0 || language > 2) return kEmpty;
  // Rows are numbered by the Text values themselves, so text 27 is row 27, and the language picks
  // the column inside that row.
  return text_[static_cast<std::size_t>(n)][static_cast<std::size_t>(language)];
}

// Writes only columns 1 (German) and 2 (English); column 0 of a row is never written by set. The
// row index comes straight from the enumerator without a bounds check, which holds because every
// Text value shown lies between 1 and 73.
void Texte1::set(Text t, std::string german, std::string english) {
  const auto n = static_cast<std::size_t>(t);
  text_[n][1] = std::move(german);
  // The arguments are taken by value and moved in, so a text built from temporaries, such as a
  // lines() result, is stored without a second copy.
  text_[n][2] = std::move(english);
}

// Each call overwrites its row, so running this again leaves the same table. The texts that quote
// another row are set after the row they quote.
void Texte1::TexteLaden() {
  set(Text::PathPrefix, "Pfad ", "Directory ");
  set(Text::PathNotFound, " wurde nicht gefunden! Tolvane Assistent kann nicht gestartet werden!",
      " not found! Tolvane Assistent can not start.");
  set(Text::AssistantTitle, "Tolvane Assistent", "Tolvane Assistent");
  set(Text::NotPostScript,
      "PDF Erstellung ist fehlgeschlagen. Die gedruckte Datei wurde nicht als PostScript Datei erkannt.",
      "PDF creation failed. Maybe the printed File is not a PostScript File?");
  set(Text::ConverterTitle, "Tolvane 1.1s Beta8", "Tolvane 1.1s Beta8");
  set(Text::GhostscriptMissing,
      "AFPL Ghostscript 7.xx wurde nicht gefunden. Dieses Paket wird zum erstellen von PDF Dateien gebraucht." + CR +
          CR + "Laden Sie sich dieses Paket jetzt aus dem Internet!",
      "AFPL Ghostscript 7.xx was not found. To create PDF Files this packet is needed." + CR + CR +
          "Please download this program from the Internet!");
  set(Text::NoPdfMade, "Fehler beim erzugen des PDF! Kein PDF erstellt.",
      "Error while writing PDF File. No PDF created.");
  set(Text::DoubleClickHint, "Doppelklicken Sie eine .ps oder .prn Datei, um eine PDF Datei zu erzeugen!",
      "Doubleclick a .ps or a .prn file, to make a PDF File!");
  // The hint is read back after DoubleClickHint has been set. If About were set first, it would
  // copy whatever that row held at that moment. The same hint text is appended to both the German
  // and the English About. Both are concatenated into new strings before set stores them, so the
  // reference is not disturbed by writing row 9.
  const std::string& hint = (*this)(Text::DoubleClickHint);
  set(Text::About, "Dieses Programm ist ein Freeware Frontend für AFPL Ghostscript Version 7.xx." + CR + CR + hint,
      "This application is a freeware frontend for AFPL Ghostscript version 7.xx." + CR + CR + hint);
  set(Text::DownloadTitle, "GhostScript Download", "GhostScript Download");
  set(Text::DownloadHere, "Laden Sie sich GhostScript 7.04 für Windows hier.", "Download GhostScript 7.04 here.");
  set(Text::LinksMayChange, "Die hier dargestellten Links zu GhostScript können sich ändern.",
      "This links to GhosScript can change.");
  set(Text::LastKnownVersion,
      "Die letzte bekannte Version vor Fertigstellung dieses Programms ist GhostScript 7.04. Dieses Programm wurde "
      "mit GhostScript 7.00 und 7.04 getestet.",
      "The last known version before finished this Program was GhostScript 7.04. This Program was tested with 7.00 "
      "and 7.04.");
  set(Text::GhostscriptNews,
      "Die neuesten Informationen zu GhostScript finden Sie auf der Seite von Ghostscript. Dieses Programm nutzt die "
      "Version 7.00 oder höher. Ob das Produkt auch mit späteren Versionen funktioniert ist nicht sicher zu sagen. "
      "Informieren Sie sich auf der Seite",
      "News and Update will be found on the GhostScript Website.");
  set(Text::DownloadSource,
      "Der Download von GhostScript erfolgt von den Seiten von sourceforge.net. Hier können Sie auch selbst nach neuen "
      "Versionen oder sonstiger Software suchen.",
      "The download of GhostScript is from the servers of sourceforge.net. Here you can search yourself for updates and "
      "new software");
  set(Text::DeletePs, "PS Datei löschen", "Kill PS File");
  set(Text::AutoRun, "Sofort umwandeln", "Auto run");
  set(Text::AutoRunTip, "Startet automatisch nach 3 Sekunden", "Runs after 3s");
  set(Text::OpenPdf, "Neues PDF öffnen", "View new PDF");
  set(Text::OpenPdfTip, "Gibt an, ob das neue PDF geöffnet werden soll", "Opens the new PDF in the Acrobat Reader");
  set(Text::AboutTip, "Über Tolvane", "About Tolvane");
  set(Text::SaveSettings, "Einstellungen &Speichern", "&Save settings");
  set(Text::SaveSettingsTip, "Speichert die aktuellen Einstellungen in die Datei Tolvane.ini im Windows Verzeichnis.",
      "Saves the current preferences");
  set(Text::Quality, "Qualität ", "Quality");
  set(Text::QualityTip, "Je höher die Qualität, desto größer die Datei", "Higher Quality - bigger File");
  set(Text::QualityHigh, "&Hoch", "&High");
  set(Text::ReallyQuit,
      "Wenn Sie Tolvane beenden, können Sie keine PDF Dateien mehr erstellen. Wollen Sie Tolvane wirklich beenden?",
      "If you end Tolvane, you can non longer Print to PDF Files. Do you really want to quit Tolvane?");
  set(Text::QualityMedium, "&Mittel", "&Medium");
  set(Text::Configure, "Tolvane Konfigurieren.", "Configure Tolvane now!");
  set(Text::QualityLow, "&Schlecht", "&Small File");
  set(Text::FontResolution, "Bitmap-Font dpi", "Bitmap-Font dpi");
  set(Text::FontResolutionTip, "Auflösung der Zeichen die als Grafik dargestellt werden",
      "Resolution of types, that cannot embedded as Font, but as Bitmap");
  set(Text::Dpi1200, "1200 dpi", "1200 dpi");
  set(Text::Dpi1200Tip, "Auflösung der Zeichen die als Grafik dargestellt werden. Übertrieben gut :-)",
      "Resolution of types, that cannot embedded as Font, but as Bitmap. Too heigh :-)");
  set(Text::Dpi600, "600 dpi", "600 dpi");
  set(Text::Dpi600Tip, "Auflösung der Zeichen die als Grafik dargestellt werden. Ausreichend für guten Druck.",
      "Resolution of types, that cannot embedded as Font, but as Bitmap. Good for Prepress.");
  set(Text::Dpi300, "300 dpi", "300 dpi");
  set(Text::Dpi300Tip, "Auflösung der Zeichen die als Grafik dargestellt werden: Ausreichend für Druck.",
      "Resolution of types, that cannot embedded as Font, but as Bitmap. Good for Printing.");
  set(Text::PdfCompatibility, "PDF Kompatibilität ", "PDF Compatibility ");
  set(Text::PdfCompatibilityTip, "Einstellung der PDF Version", "Setting of the PDF Version");
  set(Text::Acrobat5, "Acrobat 5", "Acrobat 5");
  set(Text::Acrobat5Tip, "Einstellung der PDF Version 1.4", "PDF Version 1.4");
  set(Text::Acrobat4, "Acrobat 4", "Acrobat 4");
  set(Text::Acrobat4Tip, "Einstellung der PDF Version 1.3", "PDF Version 1.3");
  set(Text::Acrobat3, "Acrobat 3", "Acrobat 3");
  set(Text::Acrobat3Tip, "Einstellung der PDF Version 1.2", "PDF Verison 1.2");
  set(Text::Cancel, "&Abbrechen", "&Cancel");
  set(Text::CancelTip, "Beenden - kein PDF erzeugen", "End without make a PDF");
  set(Text::MakePdf, "&PDF erstellen", "Make &PDF");
  set(Text::MakePdfTip, "PDF Umwandlung starten.", "Starts the PDF Converter");
  set(Text::FileToConvertTip, "Datei, die Umgewandelt werden soll", "File to convert to PDF");
  set(Text::NoFileGiven, "Keine Datei angegeben! Doppelklicken Sie eine .ps oder .prn Datei, um Tolvane zu starten!",
      "No File! Doubleclick a .ps or .prn file to run Tolvane!");
  set(Text::ConvertingInterleaf, "Bearbeite Interleaf-Datei ", "Interleaf File ");
  set(Text::Converting, "Bearbeite ", "Converting ");
  set(Text::Creating, "Erzeuge ", "Create ");
  set(Text::Finished, " Fertig!", " finished!");
  set(Text::ReallyRemove, "Wollen Sie Tolvane wirklich entfernen?", "Really deinstall Tolvane?");
  set(Text::RemoveTitle, "Tolvane entfernen", "Remove Tolvane");
  set(Text::Removed, "Tolvane wurde entfernt", "Tolvane was succesfully removed");
  set(Text::RestartAnyway,
      "Es ist nicht erforderlich, den Computer jetzt neu zu starten. Soll der Neustart jetzt trotzdem durchgeführt "
      "werden?",
      "You dont have to restart your Computer. Restart anyway?");
  set(Text::RestartTitle, "Computer neu starten", "Computer Restart");
  set(Text::AssistantNotFound, "\\Tolvane\\TolvaneA.exe nicht gefunden", "\\Tolvane\\TolvaneA.exe not found");
  set(Text::SetupDone,
      "Setup wurde erfolgreich beendet." + CR + CR +
          "Wählen Sie unter \"Datei, Drucken\" den Drucker \"Tolvane\", um eine PDF Datei zu erstellen!",
      "Setup successful." + CR + CR + "Chose \"File, Print\" and the printer \"Tolvane\" to make a PDF file!");
  set(Text::SetupTitle, "Tolvane Setup", "Tolvane Setup");
  set(Text::MakePdfFile, "PDF Datei erstellen", "Make PDF file");
  set(Text::PrinterSetupFailed,
      "Der Tolvane Drucker konnte nicht automatisch installiert werden. Sie müssen ihn jetzt manuell erstellen. " +
          CR + CR + "Wählen Sie die Anleitung für Ihr Betriebsystem!",
      "The automatic Tolvane Printer Setup failed. Please install the printer manualy. " + CR + CR +
          "Choose your Operating System!");
  set(Text::ManualStepsNt,
      lines({{"Drucker Anlegen unter Windows NT, 2000, XP", 1},
             {kUnderscores, 3},
             {"1. Start, Einstellung, Drucker ", 1},
             {"2. Wählen Sie \"Neuer Drucker\" oder \"Drucker hinzufügen\"", 1},
             {"3. Installieren Sie einen Lokalen Drucker.", 2},
             {"4. Wählen Sie 'Anschluß hinzufügen', 'Lokaler Anschluß'", 2},
             {"5. Geben Sie 'c:\\programme\\tolvane\\tolvane.ps' ein!", 2},
             {"6. Wählen Sie einen \"Apple Color LaserWriter\" aus. Nennen Sie ihn 'Tolvane'!", 0}}),
      lines({{"Add Tolvane Printer under Windows NT, 2000, XP", 1},
             {kUnderscores, 3},
             {"1. Start, Control Panel, Printers", 1},
             {"2. Choose \"New Printer\" or \"Add Printer\"", 1},
             {"3. Install a local Printer.", 2},
             {"4. Choose 'New Printerport' and 'Local Port'", 2},
             {"5. Insert the Path 'c:\\Program Files\\tolvane\\tolvane.ps'!", 2},
             {"6. Choose the \"Apple Color LaserWriter\" printer Driver. Name it 'Tolvane'!", 0}}));
  set(Text::ManualStepsW9x,
      lines({{"Drucker Anlegen unter Windows 95, 98, me", 1},
             {kUnderscores, 3},
             {"1. Start, Einstellung, Drucker ", 1},
             {"2. Wählen Sie \"Neuer Drucker\" oder \"Drucker hinzufügen\"", 1},
             {"3. Installieren Sie einen Lokalen Drucker, verwenden Sie einen 'Apple LaserWriter', nennen Sie ihn "
              "'Tolvane'!",
              2},
             {"4. Öffnen Sie die Eigenschaften des Druckers", 2},
             {"5. Wechseln Sie zur Registerkarte 'Details'", 1},
             {"6. Wählen Sie 'Anschluß hinzufügen', 'Andere', 'Lokaler Anschluß'", 2},
             {"7. Geben Sie 'c:\\programme\\tolvane\\tolvane.ps' ein!", 0}}),
      lines({{"Add Tolvane Printer under Windows 95, 98, me", 1},
             {kUnderscores, 3},
             {"1. Start, Control Panel, Printers", 1},
             {"2. Choose \"New Printer\" or \"Add Printer\"", 1},
             {"3. Install a local Printer, use the 'Apple LaserWriter' Printer Driver, name it 'Tolvane'!", 2},
             {"4. Open the Properties of the Printer", 2},
             {"5. Change to 'Details'", 1},
             {"6. Choose 'New Printer Port', 'Other', 'Local Port'", 2},
             {"7. Insert 'c:\\Program Files\\tolvane\\tolvane.ps'!", 0}}));
  set(Text::ManualInstallTitle, "Manuelle Druckerinstallation", "Manual Printer Installation");
  set(Text::PrinterExists, "Der Tolvane Drucker ist bereits vorhanden und wurde nicht erneut erstellt.",
      "The Tolvane Printer is already installed.");
  set(Text::PdfMade, " wurde erstellt!", " is finished!");
  // Rows 31, 52 and 74 to 100 hold no text.
}

}  // namespace tolvane
