# Sourced by an end-to-end script: an X server of its own on a free display,
# stopped with everything else the script started (`pids`) when the script ends.
#
#   source xserver.sh; start_xvfb LOG
pids=()
stop_all() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap stop_all EXIT

# Xvfb picks a free display and tells it on a descriptor; DISPLAY names it after.
start_xvfb() {
  local fd display_number
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$1" 2>&1 &
  pids+=($!)
  read -r -t 20 -u "$fd" display_number
  export DISPLAY=":$display_number"
}
