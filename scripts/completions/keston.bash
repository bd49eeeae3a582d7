# Bash completions for kestonb, gtprep, kestonr and kestone: their options, the areas
# (short names from the *.db records in the folder), plan files and model
# numbers (from the *.DEF files). Installed once per program name, so that
# bash-completion loads it when any of the three is first completed.

# The areas in DIR: every NAME.db whose NAME is a short name.
_keston_areas() {
  local dir=${1:-.} f name
  for f in "$dir"/*.db; do
    [ -e "$f" ] || continue
    name=${f##*/}
    name=${name%.db}
    [[ $name =~ ^[A-Za-z0-9_][A-Za-z0-9_-]{0,7}$ ]] && printf '%s\n' "$name"
  done
}

_keston_kestonb() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} i
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [ "${COMP_WORDS[i]}" = --batch ]; then
      mapfile -t COMPREPLY < <(compgen -f -X '!*.toml' -- "$cur"; compgen -d -- "$cur")
      return
    fi
  done
  if [ "$prev" = --resume ] || [[ $cur != -* && COMP_CWORD -eq 1 ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_keston_areas .)" -- "$cur")
  fi
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--resume --batch --help --version' -- "$cur")
  fi
}

_keston_gtprep() {
  local cur=${COMP_WORDS[COMP_CWORD]} models f
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--help --version' -- "$cur")
  elif [ "$COMP_CWORD" -eq 1 ]; then
    models=
    for f in *.DEF; do [ -e "$f" ] && models+=" ${f%.DEF}"; done
    mapfile -t COMPREPLY < <(compgen -W "$models" -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}

_keston_kestonr() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} dir=. i
  case $prev in
    -C | --output | -o)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return ;;
    --table)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W 'text csv json html' -- "$cur")
      return ;;
    --combine)
      return ;;  # a new name
  esac
  for ((i = 1; i < COMP_CWORD; i++)); do
    [ "${COMP_WORDS[i]}" = -C ] && dir=${COMP_WORDS[i+1]}
  done
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-C --output --format --combine --table --help --version' -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -W "$(_keston_areas "$dir")" -- "$cur")
  fi
}

_keston_kestone() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} dir=. i
  case $prev in
    -C)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return ;;
    --deposits)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
  esac
  for ((i = 1; i < COMP_CWORD; i++)); do
    [ "${COMP_WORDS[i]}" = -C ] && dir=${COMP_WORDS[i+1]}
  done
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-C --deposits --help --version' -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -W "$(_keston_areas "$dir")" -- "$cur")
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -X '!*.toml' -- "$cur")
  fi
}

complete -F _keston_kestonb kestonb
complete -F _keston_gtprep gtprep
complete -F _keston_kestonr kestonr
complete -F _keston_kestone kestone
