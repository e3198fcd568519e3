#!/usr/bin/env bash
# Builds the Debian package in the build folder given as $1 and checks what
# it holds: the three programs, the schema script, the editor's desktop entry
# and icon, the man pages, the documentation, and the declared dependencies.
# Where lintian is installed, the package must pass it without errors or
# warnings.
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
            ./usr/share/man/man1/ado-sql.1.gz ./usr/share/man/man1/crp-presets.1.gz \
            ./usr/share/man/man1/crp-editor.1.gz \
            ./usr/share/doc/crp-editor/copyright ./usr/share/doc/crp-editor/changelog.Debian.gz \
            ./usr/share/doc/crp-editor/README.md; do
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
  pagina=$(zcat "$tmp/usr/share/man/man1/$prog.1.gz")
  grep -q "^$prog \\\\- " <<<"$pagina" || falla "man page of $prog has no NAME line"
  # SEE ALSO names the other two programs, never the page itself.
  vease=$(sed -n '/^\.SH "SEE ALSO"/,/^\.SH/p' <<<"$pagina")
  for otro in crp-editor ado-sql crp-presets; do
    if [[ $otro == "$prog" ]]; then
      if grep -q "^\.BR $otro (1)" <<<"$vease"; then falla "SEE ALSO of $prog names itself"; fi
    else
      grep -q "^\.BR $otro (1)" <<<"$vease" || falla "SEE ALSO of $prog lacks $otro"
    fi
  done
done
# What the crp-presets page promises the administrator: the JSON format with
# its limits, the settings, and how to check a database file.
presets_man=$(zcat "$tmp/usr/share/man/man1/crp-presets.1.gz")
for texto in 'JSON FORMAT' '1 to 4 characters' 'at most 50 characters' CRP_STATS_LOGIN CRP_STATS_PASSWORD \
             CRP_INI_LOGIN CRP_INI_PASSWORD 'check \-\-integrity' /usr/share/doc/crp-editor/README.md; do
  grep -qF -- "$texto" <<<"$presets_man" || falla "the crp-presets man page lacks: $texto"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$tmp/usr/share/doc/crp-editor/copyright" || falla "copyright file is not machine-readable"
primera=$(zcat "$tmp/usr/share/doc/crp-editor/changelog.Debian.gz" | sed -n 1p)
[[ $primera == "crp-editor ($(dpkg-deb -f "$deb" Version)) "* ]] || falla "changelog's first entry is not this version: $primera"
grep -qx 'Exec=crp-editor' "$tmp/usr/share/applications/crp-editor.desktop" || falla "desktop entry does not start crp-editor"
grep -qx 'Icon=crp-editor' "$tmp/usr/share/applications/crp-editor.desktop" || falla "desktop entry has no icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$tmp/usr/share/applications/crp-editor.desktop" || falla "desktop entry is not valid"
fi
grep -q 'CREATE TABLE dbo.TA_CONFIG_RPTS' "$tmp/usr/share/crp/suite_schema.sql" || falla "schema script lacks TA_CONFIG_RPTS"
for prog in crp-editor ado-sql crp-presets; do
  "$tmp/usr/bin/$prog" --version | grep -qx "$prog [0-9.]*" || falla "$prog --version from the package"
done

if command -v lintian >/dev/null; then
  # Errors and warnings fail; informational tags do not.
  lintian_salida=$(lintian --fail-on error,warning "$deb" 2>&1) || falla "lintian: $lintian_salida"
else
  echo "lintian is not installed: the package was not checked by it"
fi

if ((fallos)); then exit 1; fi
echo "$deb: $(wc -l <<<"$contenido") entries, Depends: $depende"
