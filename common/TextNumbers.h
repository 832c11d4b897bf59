#pragma once
// The rows of the text table by name. Each name keeps its row's number, so
// "text 27" in a conversation is Text::ReallyQuit in the code.
namespace tolvane {

enum class Text : int {
  PathPrefix = 1,            // "Pfad "
  PathNotFound = 2,          // " wurde nicht gefunden! ..."
  AssistantTitle = 3,        // "Tolvane Assistent"
  NotPostScript = 4,         // "PDF Erstellung ist fehlgeschlagen. ..."
  ConverterTitle = 5,        // "Tolvane 1.1s Beta8"
  GhostscriptMissing = 6,    // "AFPL Ghostscript 7.xx wurde nicht gefunden. ..."
  NoPdfMade = 7,             // "Fehler beim erzugen des PDF! Kein PDF erstellt."
  DoubleClickHint = 8,       // "Doppelklicken Sie eine .ps oder .prn Datei, ..."
  About = 9,                 // "Dieses Programm ist ein Freeware Frontend ..." + text 8
  DownloadTitle = 10,        // "GhostScript Download"
  DownloadHere = 11,         // "Laden Sie sich GhostScript 7.04 für Windows hier."
  LinksMayChange = 12,       // "Die hier dargestellten Links ..."
  LastKnownVersion = 13,     // "Die letzte bekannte Version ..."
  GhostscriptNews = 14,      // "Die neuesten Informationen zu GhostScript ..."
  DownloadSource = 15,       // "Der Download von GhostScript erfolgt ..."
  DeletePs = 16,             // "PS Datei löschen"
  AutoRun = 17,              // "Sofort umwandeln"
  AutoRunTip = 18,
  OpenPdf = 19,              // "Neues PDF öffnen"
  OpenPdfTip = 20,
  AboutTip = 21,             // "Über Tolvane"
  SaveSettings = 22,         // "Einstellungen &Speichern"
  SaveSettingsTip = 23,
  Quality = 24,              // "Qualität "
  QualityTip = 25,
  QualityHigh = 26,          // "&Hoch"
  ReallyQuit = 27,           // "Wenn Sie Tolvane beenden, ..."
  QualityMedium = 28,        // "&Mittel"
  Configure = 29,            // "Tolvane Konfigurieren."
  QualityLow = 30,           // "&Schlecht"
  FontResolution = 32,       // "Bitmap-Font dpi"
  FontResolutionTip = 33,
  Dpi1200 = 34,
  Dpi1200Tip = 35,
  Dpi600 = 36,
  Dpi600Tip = 37,
  Dpi300 = 38,
  Dpi300Tip = 39,
  PdfCompatibility = 40,     // "PDF Kompatibilität "
  PdfCompatibilityTip = 41,
  Acrobat5 = 42,
  Acrobat5Tip = 43,
  Acrobat4 = 44,
  Acrobat4Tip = 45,
  Acrobat3 = 46,
  Acrobat3Tip = 47,
  Cancel = 48,               // "&Abbrechen"
  CancelTip = 49,
  MakePdf = 50,              // "&PDF erstellen"
  MakePdfTip = 51,
  FileToConvertTip = 53,
  NoFileGiven = 54,          // "Keine Datei angegeben! ..."
  ConvertingInterleaf = 55,  // "Bearbeite Interleaf-Datei "
  Converting = 56,           // "Bearbeite "
  Creating = 57,             // "Erzeuge "
  Finished = 58,             // " Fertig!"
  ReallyRemove = 59,         // "Wollen Sie Tolvane wirklich entfernen?"
  RemoveTitle = 60,          // "Tolvane entfernen"
  Removed = 61,              // "Tolvane wurde entfernt"
  RestartAnyway = 62,        // "Es ist nicht erforderlich, den Computer ..."
  RestartTitle = 63,         // "Computer neu starten"
  AssistantNotFound = 64,    // "\Tolvane\TolvaneA.exe nicht gefunden"
  SetupDone = 65,            // "Setup wurde erfolgreich beendet. ..."
  SetupTitle = 66,           // "Tolvane Setup"
  MakePdfFile = 67,          // "PDF Datei erstellen"
  PrinterSetupFailed = 68,   // "Der Tolvane Drucker konnte nicht automatisch ..."
  ManualStepsNt = 69,        // the steps for Windows NT, 2000, XP
  ManualStepsW9x = 70,       // the steps for Windows 95, 98, Me
  ManualInstallTitle = 71,   // "Manuelle Druckerinstallation"
  PrinterExists = 72,        // "Der Tolvane Drucker ist bereits vorhanden ..."
  PdfMade = 73,              // " wurde erstellt!"
};

}  // namespace tolvane
