# bash completion of disctool. The commands and each command's options come from disctool's
# own help, so that they never fall behind the tool.

_disctool_commands() {
    "$1" --help 2>/dev/null | awk '/^commands:$/ { listed = 1; next }
        /^$/ { listed = 0 } listed && /^  [a-z]/ { print $1 }'
}

_disctool_options() {
    "$1" "$2" --help 2>/dev/null | awk '/^options:$/ { listed = 1; next }
        /^$/ { listed = 0 }
        listed && /^  -/ { sub(/^  /, ""); gsub(/, /, " "); sub(/  .*/, "");
            for (i = 1; i <= NF; i++) if ($i ~ /^-/) print $i }'
}

_disctool() {
    local cur prev words cword
    _init_completion || return

    local tool=${words[0]} command= i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$(_disctool_commands "$tool") help" -- "$cur"))
        fi
        return
    fi

    case $prev in
        --program | --windows-program | --iso)
            _filedir
            return
            ;;
        --stopword-share | --label)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_disctool_options "$tool" "$command")" -- "$cur"))
        return
    fi
    case $command in
        help)
            COMPREPLY=($(compgen -W "$(_disctool_commands "$tool")" -- "$cur"))
            ;;
        build | verify | seal | index | search | themes)
            _filedir -d
            ;;
        *)
            _filedir
            ;;
    esac
} && complete -F _disctool disctool
