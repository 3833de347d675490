# Sources generated at build time: Unicode tables and the embedded files.

# Unicode 15.0 properties from Debian's unicode-data package.
set(TOLVA_UNICODE_DATA "/usr/share/unicode" CACHE PATH "Folder with UnicodeData.txt and CaseFolding.txt")
set(TOLVA_UNICODE_SOURCES "${TOLVA_GENERATED}/text/unicode_tables.inc")
add_custom_command(
  OUTPUT ${TOLVA_UNICODE_SOURCES}
  COMMAND ${Python3_EXECUTABLE} "${CMAKE_SOURCE_DIR}/tools/gen_unicode.py"
          --data-dir "${TOLVA_UNICODE_DATA}" --output ${TOLVA_UNICODE_SOURCES}
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/gen_unicode.py"
  COMMENT "Generating Unicode tables")
add_custom_target(tolva_unicode_tables DEPENDS ${TOLVA_UNICODE_SOURCES})

# Files built into the executable: the served assets under "assets/", and the
# page's own texts under "web/" and "sheets/" (not served).
set(nm "${TOLVA_NODE_MODULES}")
if(NOT EXISTS "${nm}/katex/dist/katex.min.js")
  message(FATAL_ERROR "Web libraries missing in ${nm}: run 'npm ci' first (./test.sh and ./run.sh do).")
endif()
# The page script: the modules under web/app/ bundled by esbuild into one
# script that needs no module loader.
file(GLOB page_script_modules CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/app/*.js")
set(TOLVA_PAGE_SCRIPT "${TOLVA_GENERATED}/web/app.js")
file(MAKE_DIRECTORY "${TOLVA_GENERATED}/web")
add_custom_command(
  OUTPUT ${TOLVA_PAGE_SCRIPT}
  COMMAND "${nm}/.bin/esbuild" web/app/main.js --bundle --format=iife --target=es2022
          --charset=utf8 --log-level=warning "--outfile=${TOLVA_PAGE_SCRIPT}"
  DEPENDS ${page_script_modules}
  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
  COMMENT "Bundling the page script")
# The YAML parser for front matter, loaded by the page only when needed.
set(TOLVA_YAML_SCRIPT "${TOLVA_GENERATED}/web/yaml.js")
add_custom_command(
  OUTPUT ${TOLVA_YAML_SCRIPT}
  COMMAND "${nm}/.bin/esbuild" web/yaml.js --bundle --format=iife --global-name=tolvaYaml --target=es2022
          --minify --charset=utf8 --log-level=warning "--outfile=${TOLVA_YAML_SCRIPT}"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/yaml.js" "${nm}/yaml/package.json"
  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
  COMMENT "Bundling the YAML parser")
set(embedded
  "assets/app.js=${TOLVA_PAGE_SCRIPT}"
  "assets/yaml.js=${TOLVA_YAML_SCRIPT}"
  "assets/katex.min.css=${nm}/katex/dist/katex.min.css"
  "assets/katex.min.js=${nm}/katex/dist/katex.min.js"
  "assets/katex-auto-render.min.js=${nm}/katex/dist/contrib/auto-render.min.js"
  "assets/mermaid.min.js=${nm}/mermaid/dist/mermaid.min.js"
  "web/page.html=${CMAKE_SOURCE_DIR}/web/page.html"
  "web/base.css=${CMAKE_SOURCE_DIR}/web/base.css"
  "sheets/github-markdown-light.css=${nm}/github-markdown-css/github-markdown-light.css"
  "sheets/github-markdown-dark.css=${nm}/github-markdown-css/github-markdown-dark.css")
file(GLOB katex_fonts "${nm}/katex/dist/fonts/KaTeX_*")
list(SORT katex_fonts)
foreach(font IN LISTS katex_fonts)
  get_filename_component(font_name "${font}" NAME)
  list(APPEND embedded "assets/katex/fonts/${font_name}=${font}")
endforeach()
set(embedded_inputs "")
foreach(entry IN LISTS embedded)
  string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
  list(APPEND embedded_inputs "${path}")
endforeach()
set(TOLVA_ASSET_SOURCES "${TOLVA_GENERATED}/server/embedded_file_data.cpp")
file(MAKE_DIRECTORY "${TOLVA_GENERATED}/server" "${TOLVA_GENERATED}/text")
add_custom_command(
  OUTPUT ${TOLVA_ASSET_SOURCES}
  COMMAND ${Python3_EXECUTABLE} "${CMAKE_SOURCE_DIR}/tools/embed_files.py"
          --output ${TOLVA_ASSET_SOURCES} ${embedded}
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/embed_files.py" ${embedded_inputs}
  COMMENT "Embedding web files")
# .incbin reads the files when the object is assembled: rebuild it when they change.
set_source_files_properties(${TOLVA_ASSET_SOURCES} PROPERTIES OBJECT_DEPENDS "${embedded_inputs}")

# HTML5 named character references for the Markdown engine.
set(TOLVA_ENTITY_SOURCES "${TOLVA_GENERATED}/markdown/entity_table.inc")
add_custom_command(
  OUTPUT ${TOLVA_ENTITY_SOURCES}
  COMMAND ${Python3_EXECUTABLE} "${CMAKE_SOURCE_DIR}/tools/gen_entities.py" --output ${TOLVA_ENTITY_SOURCES}
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/gen_entities.py"
  COMMENT "Generating HTML entity table")

# GitHub's emoji shortcodes (npm gemoji) for the Markdown engine.
set(TOLVA_EMOJI_SOURCES "${TOLVA_GENERATED}/markdown/emoji_table.inc")
add_custom_command(
  OUTPUT ${TOLVA_EMOJI_SOURCES}
  COMMAND ${Python3_EXECUTABLE} "${CMAKE_SOURCE_DIR}/tools/gen_emoji.py"
          --gemoji "${nm}/gemoji/index.js" --output ${TOLVA_EMOJI_SOURCES}
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/gen_emoji.py" "${nm}/gemoji/index.js"
  COMMENT "Generating emoji shortcode table")
