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
    -o | --output)
      _filedir
      return
      ;;
  esac
  $split && return

  # Every FILE is an input; only an option ends the names' place.
  local i optionsEnded=false
  for ((i = 1; i < cword; i++)); do
    [[ ${words[i]} == -- ]] && optionsEnded=true
  done

  if ! $optionsEnded && [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-m --margin= -w --width= -g
      --goal= -p --prefix= -u --uniform-spacing -s --split-only -c
      --crown-margin -t --tagged-paragraph -P --pagefitter --long-words=
      --dos-names -o --output= -i --in-place --layout= --fill=
      --line-ends= --encoding=
      --output-line-ends= -h --help --version --sound= --record-tones=
      --terminal --window --square-pixels' \
      -- "$cur")
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  _filedir
}
complete -F _linefitter linefitter
