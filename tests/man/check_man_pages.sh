#!/usr/bin/env bash
# Checks the manual pages of the five programs.
#
#   check_man_pages.sh render MAN_DIR
#       Every page is there; at each width of render_widths (or of the environment's
#       MAN_WIDTHS, such as "$(seq 60 200)") man and groff render it without a warning and with
#       no line wider than the width, examples and tables included; it has the sections that a
#       reader looks for, and its NAME line names the program (as whatis reads it).
#   check_man_pages.sh examples MAN_DIR PROGRAM_FILE...
#       For each program given, the pipelines shown in the EXAMPLES of its page (those that end
#       in `tr -d '\r'`, with their one line of output) are run against that program file and
#       must print exactly the line shown.
#
# Exit status: 0 when every check holds, 1 when one fails, 77 (skipped) when man is missing.
set -u

readonly pages=(spherevar sphereret meancalc greetecho greetrelay)
readonly sections=(NAME SYNOPSIS DESCRIPTION INPUT OUTPUT DIAGNOSTICS "EXIT STATUS" EXAMPLES "SEE ALSO")
# The widths at which each page is rendered: the narrowest terminal that a reader is likely to
# have, the common 80 and a wide one.
read -r -a render_widths <<<"${MAN_WIDTHS:-60 80 132}"
readonly render_widths

if (($# < 2)); then
  echo "usage: $0 render MAN_DIR | examples MAN_DIR PROGRAM_FILE..." >&2
  exit 2
fi
mode=$1
man_dir=$2
shift 2

if ! command -v man >/dev/null 2>&1; then
  echo "man is not installed: the manual pages are not checked"
  # Where every test is required (CONSOLE_TESTS_REQUIRE_ALL), a failure; else a skip.
  [[ ${CONSOLE_TESTS_REQUIRE_ALL:-0} == 0 ]] && exit 77
  exit 1
fi

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The page as plain text, lines as wide as given.
render_plain() { MANWIDTH=$2 man -E ascii -l "$1" 2>/dev/null | col -bx; }

check_page() {
  local page=$1 file=$man_dir/$1.1 before=$failures warnings text section width wide
  if [[ ! -f $file ]]; then
    fail "$page: $file is missing"
    return
  fi
  # Warnings (and man's own complaints) come on standard error: as a reader's man renders the
  # page, and from groff on a terminal device with every warning enabled, which also finds
  # unknown fonts, escapes and requests that man's default set lets pass, and lines that cannot
  # be filled to the width. The pages need no preprocessor: groff is run as a reader runs it on
  # a page, without one.
  warnings=$(
    for width in "${render_widths[@]}"; do
      {
        MANWIDTH=$width man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null
        if command -v groff >/dev/null 2>&1; then
          groff -man -Tutf8 -ww -z -rLL="${width}n" "$file" 2>&1
        fi
      } | sed "s/^/width $width: /"
    done
    man --warnings -l -Tutf8 "$file" 2>&1 >/dev/null
    if command -v groff >/dev/null 2>&1; then groff -man -ww -z "$file" 2>&1; fi
  )
  [[ -z $warnings ]] || fail "$page: warnings:"$'\n'"$warnings"
  # No line wider than the terminal: man breaks the text, not the examples' and tables' lines.
  for width in "${render_widths[@]}"; do
    wide=$(render_plain "$file" "$width" | awk -v width="$width" 'length > width')
    [[ -z $wide ]] || fail "$page: lines wider than $width columns:"$'\n'"$wide"
  done
  text=$(render_plain "$file" 80)
  for section in "${sections[@]}"; do
    grep -qx "$section" <<<"$text" || fail "$page: no section $section"
  done
  if command -v lexgrog >/dev/null 2>&1; then
    lexgrog "$file" 2>&1 | grep -q ": \"$page - " || fail "$page: whatis does not read its NAME line"
  fi
  ((failures > before)) || echo "ok: $page"
}

check_examples() {
  local program=$1 page file examples command expected actual count=0
  page=$(basename "$program")
  file=$man_dir/$page.1
  if [[ ! -f $file ]]; then
    fail "$page: $file is missing"
    return
  fi
  if [[ ! -x $program ]]; then
    fail "$page: $program is not an executable file"
    return
  fi
  # Wide lines, so that no command is folded.
  examples=$(render_plain "$file" 250 | sed -n '/^EXAMPLES$/,/^SEE ALSO$/p')
  while IFS= read -r command && IFS= read -r expected; do
    command=${command#"${command%%[![:space:]]*}"}
    command=${command#'$ '}
    expected=${expected#"${expected%%[![:space:]]*}"}
    actual=$(PATH="$(dirname "$program"):$PATH" bash -c "$command" 2>/dev/null)
    if [[ $actual == "$expected" ]]; then
      echo "ok: $page: $command"
    else
      fail "$page: $command"$'\n'"  page shows: $expected"$'\n'"  program gives: $actual"
    fi
    count=$((count + 1))
  done < <(grep -A1 -E "^ +\\$ .*\\| *tr -d '\\\\r'" <<<"$examples" | grep -v '^--$')
  ((count > 0)) || fail "$page: no pipeline example found"
}

case $mode in
  render)
    for page in "${pages[@]}"; do check_page "$page"; done
    ;;
  examples)
    (($# > 0)) || fail "no program given"
    for program in "$@"; do check_examples "$program"; done
    ;;
  *)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
exit 0
