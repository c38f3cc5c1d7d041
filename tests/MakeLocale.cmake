# Makes the C library's locale LOCALE (UTF-8) in DIR with localedef: a fresh
# machine has only C generated, and the export's test reads files by the
# conventions of real desktops. Needs no root; needs the package locales.
#   cmake -DLOCALE=da_DK -DDIR=<folder> -P MakeLocale.cmake
# Where it cannot, it says why and the build goes on: the test that needs the
# locale fails then, naming it.

find_program(LOCALEDEF localedef)
if(NOT LOCALEDEF OR NOT EXISTS /usr/share/i18n/locales/${LOCALE})
  message(WARNING "Cannot make the C library's locale ${LOCALE} for the tests: install the package locales")
  return()
endif()
file(MAKE_DIRECTORY "${DIR}")
execute_process(COMMAND "${LOCALEDEF}" -i ${LOCALE} -f UTF-8 "${DIR}/${LOCALE}.UTF-8"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
# localedef says 1 for warnings about the locale's own data; the locale is made all the same.
if(NOT EXISTS "${DIR}/${LOCALE}.UTF-8/LC_TIME" OR NOT EXISTS "${DIR}/${LOCALE}.UTF-8/LC_NUMERIC")
  message(WARNING "localedef made no ${LOCALE}.UTF-8 (${result}): ${errors}")
endif()
