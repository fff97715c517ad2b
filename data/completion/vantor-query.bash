# bash completion for vantor-query: its options, their values where they have a fixed set, and
# the servers stored in Vantor.ini (the folder of --system-folder, else the program's own).

_vantor_query_stored_servers() {
    local folder=$1 ini="" file in_section=false line key value
    for file in "$folder"/*; do
        [[ ${file##*/} == [Vv][Aa][Nn][Tt][Oo][Rr].[Ii][Nn][Ii] ]] && ini=$file && break
    done
    [[ -n $ini && -f $ini ]] || return 0
    # At most the first 5000 lines: the list holds at most a few hundred servers.
    while IFS= read -r line; do
        line=${line%$'\r'}
        if [[ $line == \[*\] ]]; then
            [[ ${line,,} == "[halcyra.servers]" ]] && in_section=true || in_section=false
            continue
        fi
        $in_section || continue
        key=${line%%=*}
        [[ $line == *=* && ${key,,} == server* ]] || continue
        value=${line#*=}
        value=${value%% *}
        [[ $value == *:* ]] && printf '%s\n' "$value"
    done < <(head -n 5000 -- "$ini")
}

_vantor_query() {
    local prev="" folder="" i program cur line
    # The whole word at the cursor: bash splits ADDRESS:PORT at the colon into several words.
    line=${COMP_LINE:0:COMP_POINT}
    cur=${line##*[[:space:]]}
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    [[ $cur == *:* ]] && prev=
    COMPREPLY=()
    case $prev in
        --file)
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0 ;;
        --system-folder)
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return 0 ;;
        --sort)
            local keys=(ping name players humans map gametype -ping -name -players -humans -map
                -gametype)
            local done_part=""
            [[ $cur == *,* ]] && done_part=${cur%,*},
            mapfile -t COMPREPLY < <(compgen -P "$done_part" -W "${keys[*]}" -- "${cur##*,}")
            return 0 ;;
        --since)
            mapfile -t COMPREPLY < <(compgen -W "24h 7d" -- "$cur")
            return 0 ;;
        --raw | --timeout | --retry | --parallel | --gametype | --watch | --rounds | --lan-target \
            | --lan-port | --alert-humans | --friend)
            return 0 ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--help --help-all --version --json --raw --players
            --info --prometheus --timeout --retry --system-folder --file --parallel --sequential
            --master --gametype --up --not-empty --not-full --has-humans --sort --watch --rounds
            --alert-humans --friend
            --favourites --lan --lan-target --lan-port --history --since --recent --forget-history
            --no-history" -- "$cur")
        return 0
    fi
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == --system-folder ]] && folder=${COMP_WORDS[i + 1]}
    done
    if [[ -z $folder ]]; then
        program=$(command -v -- "${COMP_WORDS[0]}" 2>/dev/null) || return 0
        folder=$(dirname -- "$(readlink -f -- "$program")")
    fi
    folder=${folder/#\~/$HOME}
    # A colon is a word break for bash; complete the part after the last one.
    local servers
    servers=$(_vantor_query_stored_servers "$folder")
    mapfile -t COMPREPLY < <(compgen -W "$servers" -- "$cur")
    if [[ $cur == *:* && ${COMP_WORDBREAKS} == *:* ]]; then
        local prefix=${cur%"${cur##*:}"}
        for i in "${!COMPREPLY[@]}"; do
            COMPREPLY[i]=${COMPREPLY[i]#"$prefix"}
        done
    fi
    return 0
}

complete -F _vantor_query vantor-query
