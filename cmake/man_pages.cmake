# Man pages of the command-line programs, made at build time from their
# --help and --version texts by help2man (scripts/install-deps.sh installs it).
# The settings and files they share come from docs/man/settings.h2m; what is
# one program's own (its related programs, formats) from docs/man/PROGRAM.h2m.

find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(WARNING "help2man not found: the man pages are not built (scripts/install-deps.sh installs it)")
  return()
endif()

set(crp_man_dir ${CMAKE_BINARY_DIR}/man)
set(crp_man_pages)
foreach(pair
    "crp-editor|edit the presets of the suite's point-of-sale cash report"
    "ado-sql|run SQL Server-dialect statements through the suite's database layer"
    "crp-presets|read, copy and check the cash-report presets of a suite database")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 prog)
  list(GET pair 1 description)
  set(page ${crp_man_dir}/${prog}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${crp_man_dir}
    COMMAND ${HELP2MAN} --no-info --section=1 --name=${description}
            --include=${PROJECT_SOURCE_DIR}/docs/man/settings.h2m
            --include=${PROJECT_SOURCE_DIR}/docs/man/${prog}.h2m --output=${page} $<TARGET_FILE:${prog}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${prog} ${PROJECT_SOURCE_DIR}/docs/man/settings.h2m ${PROJECT_SOURCE_DIR}/docs/man/${prog}.h2m
    COMMENT "Man page of ${prog}"
    VERBATIM)
  list(APPEND crp_man_pages ${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${crp_man_pages})
install(FILES ${crp_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
