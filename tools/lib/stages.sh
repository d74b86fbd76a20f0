# Times the stages of a long script; source this file, then:
#   stage "NAME"      ends the stage before (if any) and starts NAME
#   stage_beside "NAME" SECONDS   records a stage that ran in the background beside the others
#   stages_report     ends the last stage and prints each stage's time and the total
xjt_stage_names=()
xjt_stage_times=()
xjt_beside_names=()
xjt_beside_times=()
xjt_stage_start=$SECONDS

xjt_stage_end() {
    if ((${#xjt_stage_names[@]} > ${#xjt_stage_times[@]})); then
        xjt_stage_times+=($((SECONDS - xjt_stage_start)))
    fi
}

stage() {
    xjt_stage_end
    xjt_stage_names+=("$1")
    xjt_stage_start=$SECONDS
    printf '\n== %s (at %d min %02d s)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60))
}

stage_beside() {
    xjt_beside_names+=("$1")
    xjt_beside_times+=("$2")
}

stages_report() {
    xjt_stage_end
    local i
    echo
    for i in "${!xjt_stage_names[@]}"; do
        printf '%6d s  %s\n' "${xjt_stage_times[$i]}" "${xjt_stage_names[$i]}"
    done
    for i in "${!xjt_beside_names[@]}"; do
        printf '%6d s  %s (beside the stages above)\n' "${xjt_beside_times[$i]}" "${xjt_beside_names[$i]}"
    done
    printf '%6d s  in all (%d min %02d s)\n' "$SECONDS" $((SECONDS / 60)) $((SECONDS % 60))
}
