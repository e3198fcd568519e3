#!/usr/bin/env bash
# Builds the Debian package in the build folder given as $1 and checks what
# it holds: the three programs, the schema script, the editor's desktop entry
# and icon, the man pages, and the declared dependencies.
set -euo pipefail
build="$1"

cmake --build "$build" --target package >/dev/null
deb=$(ls -t "$build"/crp-editor_*_*.deb | head -n 1)
contenido=$(dpkg-deb -c "$deb" | awk '{print $6}')
fallos=0
falla() { echo "FAIL: $*"; fallos=$((fallos + 1)); }

for ruta in ./usr/bin/crp-editor ./usr/bin/ado-sql ./usr/bin/crp-presets \
            ./usr/share/crp/suite_schema.sql \
            ./usr/share/applications/crp-editor.desktop \
            ./usr/share/icons/hicolor/scalable/apps/crp-editor.svg \
            ./usr/share/man/man1/ado-sql.1.gz ./usr/share/man/man1/crp-presets.1.gz; do
  grep -qxF "$ruta" <<<"$contenido" || falla "$ruta is not in $deb"
done
# Nothing outside /usr.
if grep -v '^\./usr/' <<<"$contenido" | grep -qv '^\./$'; then falla "files outside /usr: $(grep -v '^\./usr/' <<<"$contenido")"; fi

depende=$(dpkg-deb -f "$deb" Depends)
for paquete in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libodbc2 libsqlite3-0 libinih1; do
  grep -qE "(^|, )$paquete( |,|$)" <<<"$depende" || falla "Depends lacks $paquete: $depende"
done
recomienda=$(dpkg-deb -f "$deb" Recommends)
grep -q tdsodbc <<<"$recomienda" || falla "Recommends lacks the SQL Server ODBC driver: $recomienda"

# The files themselves: man pages with their NAME section, a desktop entry
# that starts the editor, the schema script that creates TA_CONFIG_RPTS.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
for prog in crp-editor ado-sql crp-presets; do
  zcat "$tmp/usr/share/man/man1/$prog.1.gz" | grep -q "^$prog \\\\- " || falla "man page of $prog has no NAME line"
done
grep -qx 'Exec=crp-editor' "$tmp/usr/share/applications/crp-editor.desktop" || falla "desktop entry does not start crp-editor"
grep -qx 'Icon=crp-editor' "$tmp/usr/share/applications/crp-editor.desktop" || falla "desktop entry has no icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$tmp/usr/share/applications/crp-editor.desktop" || falla "desktop entry is not valid"
fi
grep -q 'CREATE TABLE dbo.TA_CONFIG_RPTS' "$tmp/usr/share/crp/suite_schema.sql" || falla "schema script lacks TA_CONFIG_RPTS"
for prog in crp-editor ado-sql crp-presets; do
  "$tmp/usr/bin/$prog" --version | grep -qx "$prog [0-9.]*" || falla "$prog --version from the package"
done

if ((fallos)); then exit 1; fi
echo "$deb: $(wc -l <<<"$contenido") entries, Depends: $depende"
