# bash completion for linefitter                           -*- shell-script -*-
# Installed as bash-completion/completions/linefitter, where bash-completion
# loads it the first time the command is completed.

_linefitter()
{
  local cur prev words cword split
  _init_completion -s || return

  case $prev in
    -m | --margin | -w | --width | -g | --goal | -p | --prefix)
      return # a whole number or a text: nothing to offer
      ;;
    --layout)
      mapfile -t COMPREPLY < <(compgen -W 'auto pc host' -- "$cur")
      return
      ;;
    --fill)
      mapfile -t COMPREPLY < <(compgen -W 'greedy optimal' -- "$cur")
      return
      ;;
    --sound)
      mapfile -t COMPREPLY < <(compgen -W 'auto bell off' -- "$cur")
      return
      ;;
    --line-ends)
      mapfile -t COMPREPLY < <(compgen -W 'auto crlf lf' -- "$cur")
      return
      ;;
    --output-line-ends)
      mapfile -t COMPREPLY < <(compgen -W 'crlf lf' -- "$cur")
      return
      ;;
    --encoding)
      mapfile -t COMPREPLY < <(compgen -W 'auto cp437 utf-8' -- "$cur")
      return
      ;;
    --long-words)
      mapfile -t COMPREPLY < <(compgen -W 'stop keep' -- "$cur")
      return
      ;;
    --record-tones)
      _filedir wav
      return
      ;;
  esac
  $split && return

  # INPUT and OUTPUT are the only names; an option's value is none of them.
  local i names=0 optionsEnded=false
  for ((i = 1; i < cword; i++)); do
    if $optionsEnded || [[ ${words[i]} == - || ${words[i]} != -* ]]; then
      ((names++))
    elif [[ ${words[i]} == -- ]]; then
      optionsEnded=true
    elif [[ ${words[i]} =~ ^--(margin|width|goal|prefix|layout|fill|long-words|line-ends|encoding|output-line-ends|sound|record-tones)$ ||
      ${words[i]} =~ ^-[^-]*[mwgp]$ ]]; then
      ((i++))
    fi
  done

  if ! $optionsEnded && [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-m --margin= -w --width= -g
      --goal= -p --prefix= -u --uniform-spacing -s --split-only -c
      --crown-margin -t --tagged-paragraph -P --pagefitter --long-words=
      --dos-names --layout= --fill= --line-ends= --encoding=
      --output-line-ends= -h --help --version --sound= --record-tones=
      --terminal --window --square-pixels' \
      -- "$cur")
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  ((names < 2)) && _filedir
}
complete -F _linefitter linefitter
