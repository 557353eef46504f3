#!/usr/bin/env bash
# Checks the layering of src/: every file includes only its own layer and those below it,
# nothing outside src/dd includes the engine's private headers, and every .cpp opens with a
# one-line comment and includes its own header first (the one of the same name, or else the
# project header whose declarations it implements). (tests/CMakeLists.txt compiles every
# header on its own.)
# Usage: check_layers.sh ROOT
set -euo pipefail
cd "$1"
find src -name '*.h' -o -name '*.hh' -o -name '*.cpp' -o -name '*.yy' -o -name '*.ll' | sort |
  xargs awk '
    BEGIN {
      # Layers, lowest first; a file may include its own layer and those before it.
      # The folders of utilities/detection/ are layers too: the search primitives lowest, the
      # detectors above, and the files directly in it (what a detector returns) below those.
      # src/control/ holds no file of its own: its families are layers, in this order, the
      # prescribed entry points on top.
      n = split("dd utilities/common utilities/model parser utilities/bnet utilities/decomposition " \
                "utilities/encoding utilities/report " \
                "utilities/detection/search utilities/detection/bottom_components " \
                "utilities/detection/reduction utilities/detection/settle utilities/detection " \
                "utilities/detection/global utilities/detection/blocks utilities/detection/synchronous " \
                "control/common control/basins control/one_step control/target control/sequential control/prescribed " \
                "utilities/run", layer, " ")
      failures = 0
    }
    # The layer of the longest folder that holds the path.
    function rank(path,    i, found) {
      found = 0
      for (i = 1; i <= n; ++i)
        if (index(path, layer[i] "/") == 1 && (found == 0 || length(layer[i]) > length(layer[found])))
          found = i
      return found != 0 ? found : path == "main.cpp" ? n + 1 : 0
    }
    function fail(message) { print message; ++failures }
    FNR == 1 {
      file = FILENAME
      own = rank(substr(file, 5))
      if (own == 0) fail(file ": in no layer")
      is_cpp = file ~ /\.cpp$/
      if (is_cpp && $0 !~ /^\/\/ /) fail(file ": does not open with a line saying what it holds")
      # Its own header: the one of the same name, else the project header it implements.
      header = is_cpp ? substr(file, 5, length(file) - 8) ".h" : ""
      if (is_cpp && system("test -f src/" header) != 0) header = ""
      checked_first = !is_cpp || file == "src/main.cpp"
    }
    /^[ \t]*#[ \t]*include[ \t]*["<]/ {
      included = $0
      sub(/^[^"<]*["<]/, "", included)
      sub(/[">].*$/, "", included)
      if (!checked_first) {
        if (header != "" && included != header) fail(file ": does not include " header " first")
        if (header == "" && $0 !~ /"/) fail(file ": does not include its own header first")
        checked_first = 1
      }
      if (included == "dd/engine.h" || included == "dd/layer.h" || included == "bdd.h") {
        if (own != 1) fail(file ": includes the engine'"'"'s private header " included)
        next
      }
      if (included !~ /^(dd|utilities|parser|control)\//) next
      theirs = rank(included)
      if (theirs == 0) fail(file ": includes " included ", in no layer")
      else if (theirs > own) fail(file ": includes " included " from a layer above its own")
    }
    END {
      if (failures == 0) print "layers: every file in order"
      exit failures > 0
    }'
