#!/usr/bin/env bash
# Adds a printer of the embedded spooler and its port (a file path) to the
# registry store that the environment selects ($TOLVANE_REGISTRY, else
# $XDG_DATA_HOME/tolvane/registry.reg), as Setup would, through
# tolvane-registry import.
# Usage: scripts/add-printer.sh TOLVANE-REGISTRY PORT [NAME]   (NAME: Tolvane)
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 TOLVANE-REGISTRY PORT [NAME]" >&2
  exit 2
fi
tool=$1 port=$2 name=${3:-Tolvane}
# A text as the .reg format quotes it: backslashes and quotation marks escaped.
quote() { printf '"%s"' "$(printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g')"; }
reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
{
  printf 'REGEDIT4\r\n\r\n'
  printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports]\r\n'
  printf '%s=""\r\n\r\n' "$(quote "$port")"
  printf '[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\%s]\r\n' "$name"
  printf '"Name"=%s\r\n"Port"=%s\r\n' "$(quote "$name")" "$(quote "$port")"
  printf '"Printer Driver"="Apple LaserWriter"\r\n"Description"="PDF-Datei erstellen"\r\n'
  printf '"Print Processor"="WinPrint"\r\n"Datatype"="RAW"\r\n"Attributes"=dword:00000000\r\n'
  printf '"Priority"=dword:00000001\r\n"Default Priority"=dword:00000001\r\n\r\n'
} >"$reg"
"$tool" import "$reg"
