#include "Texte1.h"

namespace tolvane {

namespace {
const std::string CR = "\r";
const std::string kEmpty;

std::string lines(std::initializer_list<std::pair<const char*, int>> parts) {
  std::string out;
  for (const auto& [line, crs] : parts) out += std::string(line) + std::string(static_cast<std::size_t>(crs), '\r');
  return out;
}
const char* kUnderscores = "___________________________________________________";
}  // namespace

const std::string& Texte1::at(int n, int language) const {
  if (n < 0 || n > 100 || language < 0 || language > 2) return kEmpty;
  return text_[static_cast<std::size_t>(n)][static_cast<std::size_t>(language)];
}

void Texte1::set(int n, std::string german, std::string english) {
  text_[static_cast<std::size_t>(n)][1] = std::move(german);
  text_[static_cast<std::size_t>(n)][2] = std::move(english);
}

void Texte1::TexteLaden() {
  set(1, "Pfad ", "Directory ");
  set(2, " wurde nicht gefunden! Tolvane Assistent kann nicht gestartet werden!",
      " not found! Tolvane Assistent can not start.");
  set(3, "Tolvane Assistent", "Tolvane Assistent");
  set(4, "PDF Erstellung ist fehlgeschlagen. Die gedruckte Datei wurde nicht als PostScript Datei erkannt.",
      "PDF creation failed. Maybe the printed File is not a PostScript File?");
  set(5, "Tolvane 1.1s Beta8", "Tolvane 1.1s Beta8");
  set(6,
      "AFPL Ghostscript 7.xx wurde nicht gefunden. Dieses Paket wird zum erstellen von PDF Dateien gebraucht." + CR +
          CR + "Laden Sie sich dieses Paket jetzt aus dem Internet!",
      "AFPL Ghostscript 7.xx was not found. To create PDF Files this packet is needed." + CR + CR +
          "Please download this program from the Internet!");
  set(7, "Fehler beim erzugen des PDF! Kein PDF erstellt.", "Error while writing PDF File. No PDF created.");
  set(8, "Doppelklicken Sie eine .ps oder .prn Datei, um eine PDF Datei zu erzeugen!",
      "Doubleclick a .ps or a .prn file, to make a PDF File!");
  const std::string& eight = at(8, lang);
  set(9, "Dieses Programm ist ein Freeware Frontend für AFPL Ghostscript Version 7.xx." + CR + CR + eight,
      "This application is a freeware frontend for AFPL Ghostscript version 7.xx." + CR + CR + eight);
  set(10, "GhostScript Download", "GhostScript Download");
  set(11, "Laden Sie sich GhostScript 7.04 für Windows hier.", "Download GhostScript 7.04 here.");
  set(12, "Die hier dargestellten Links zu GhostScript können sich ändern.", "This links to GhosScript can change.");
  set(13,
      "Die letzte bekannte Version vor Fertigstellung dieses Programms ist GhostScript 7.04. Dieses Programm wurde "
      "mit GhostScript 7.00 und 7.04 getestet.",
      "The last known version before finished this Program was GhostScript 7.04. This Program was tested with 7.00 "
      "and 7.04.");
  set(14,
      "Die neuesten Informationen zu GhostScript finden Sie auf der Seite von Ghostscript. Dieses Programm nutzt die "
      "Version 7.00 oder höher. Ob das Produkt auch mit späteren Versionen funktioniert ist nicht sicher zu sagen. "
      "Informieren Sie sich auf der Seite",
      "News and Update will be found on the GhostScript Website.");
  set(15,
      "Der Download von GhostScript erfolgt von den Seiten von sourceforge.net. Hier können Sie auch selbst nach neuen "
      "Versionen oder sonstiger Software suchen.",
      "The download of GhostScript is from the servers of sourceforge.net. Here you can search yourself for updates and "
      "new software");
  set(16, "PS Datei löschen", "Kill PS File");
  set(17, "Sofort umwandeln", "Auto run");
  set(18, "Startet automatisch nach 3 Sekunden", "Runs after 3s");
  set(19, "Neues PDF öffnen", "View new PDF");
  set(20, "Gibt an, ob das neue PDF geöffnet werden soll", "Opens the new PDF in the Acrobat Reader");
  set(21, "Über Tolvane", "About Tolvane");
  set(22, "Einstellungen &Speichern", "&Save settings");
  set(23, "Speichert die aktuellen Einstellungen in die Datei Tolvane.ini im Windows Verzeichnis.",
      "Saves the current preferences");
  set(24, "Qualität ", "Quality");
  set(25, "Je höher die Qualität, desto größer die Datei", "Higher Quality - bigger File");
  set(26, "&Hoch", "&High");
  set(27,
      "Wenn Sie Tolvane beenden, können Sie keine PDF Dateien mehr erstellen. Wollen Sie Tolvane wirklich beenden?",
      "If you end Tolvane, you can non longer Print to PDF Files. Do you really want to quit Tolvane?");
  set(28, "&Mittel", "&Medium");
  set(29, "Tolvane Konfigurieren.", "Configure Tolvane now!");
  set(30, "&Schlecht", "&Small File");
  set(31, "", "");
  set(32, "Bitmap-Font dpi", "Bitmap-Font dpi");
  set(33, "Auflösung der Zeichen die als Grafik dargestellt werden",
      "Resolution of types, that cannot embedded as Font, but as Bitmap");
  set(34, "1200 dpi", "1200 dpi");
  set(35, "Auflösung der Zeichen die als Grafik dargestellt werden. Übertrieben gut :-)",
      "Resolution of types, that cannot embedded as Font, but as Bitmap. Too heigh :-)");
  set(36, "600 dpi", "600 dpi");
  set(37, "Auflösung der Zeichen die als Grafik dargestellt werden. Ausreichend für guten Druck.",
      "Resolution of types, that cannot embedded as Font, but as Bitmap. Good for Prepress.");
  set(38, "300 dpi", "300 dpi");
  set(39, "Auflösung der Zeichen die als Grafik dargestellt werden: Ausreichend für Druck.",
      "Resolution of types, that cannot embedded as Font, but as Bitmap. Good for Printing.");
  set(40, "PDF Kompatibilität ", "PDF Compatibility ");
  set(41, "Einstellung der PDF Version", "Setting of the PDF Version");
  set(42, "Acrobat 5", "Acrobat 5");
  set(43, "Einstellung der PDF Version 1.4", "PDF Version 1.4");
  set(44, "Acrobat 4", "Acrobat 4");
  set(45, "Einstellung der PDF Version 1.3", "PDF Version 1.3");
  set(46, "Acrobat 3", "Acrobat 3");
  set(47, "Einstellung der PDF Version 1.2", "PDF Verison 1.2");
  set(48, "&Abbrechen", "&Cancel");
  set(49, "Beenden - kein PDF erzeugen", "End without make a PDF");
  set(50, "&PDF erstellen", "Make &PDF");
  set(51, "PDF Umwandlung starten.", "Starts the PDF Converter");
  set(53, "Datei, die Umgewandelt werden soll", "File to convert to PDF");
  set(54, "Keine Datei angegeben! Doppelklicken Sie eine .ps oder .prn Datei, um Tolvane zu starten!",
      "No File! Doubleclick a .ps or .prn file to run Tolvane!");
  set(55, "Bearbeite Interleaf-Datei ", "Interleaf File ");
  set(56, "Bearbeite ", "Converting ");
  set(57, "Erzeuge ", "Create ");
  set(58, " Fertig!", " finished!");
  set(59, "Wollen Sie Tolvane wirklich entfernen?", "Really deinstall Tolvane?");
  set(60, "Tolvane entfernen", "Remove Tolvane");
  set(61, "Tolvane wurde entfernt", "Tolvane was succesfully removed");
  set(62,
      "Es ist nicht erforderlich, den Computer jetzt neu zu starten. Soll der Neustart jetzt trotzdem durchgeführt "
      "werden?",
      "You dont have to restart your Computer. Restart anyway?");
  set(63, "Computer neu starten", "Computer Restart");
  set(64, "\\Tolvane\\TolvaneA.exe nicht gefunden", "\\Tolvane\\TolvaneA.exe not found");
  set(65,
      "Setup wurde erfolgreich beendet." + CR + CR +
          "Wählen Sie unter \"Datei, Drucken\" den Drucker \"Tolvane\", um eine PDF Datei zu erstellen!",
      "Setup successful." + CR + CR + "Chose \"File, Print\" and the printer \"Tolvane\" to make a PDF file!");
  set(66, "Tolvane Setup", "Tolvane Setup");
  set(67, "PDF Datei erstellen", "Make PDF file");
  set(68,
      "Der Tolvane Drucker konnte nicht automatisch installiert werden. Sie müssen ihn jetzt manuell erstellen. " +
          CR + CR + "Wählen Sie die Anleitung für Ihr Betriebsystem!",
      "The automatic Tolvane Printer Setup failed. Please install the printer manualy. " + CR + CR +
          "Choose your Operating System!");
  set(69,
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
  set(70,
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
  set(71, "Manuelle Druckerinstallation", "Manual Printer Installation");
  set(72, "Der Tolvane Drucker ist bereits vorhanden und wurde nicht erneut erstellt.",
      "The Tolvane Printer is already installed.");
  set(73, " wurde erstellt!", " is finished!");
  for (int n = 74; n <= 100; ++n) set(n, "", "");
}

}  // namespace tolvane
