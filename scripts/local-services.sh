# Sourced by the run scripts: starting the local servers. Needs `work` (a folder) and `pids` (an array).

# Starts a local service whose first line is "NAME listening on ADDRESS ..."; sets `address`.
start_local() {
    local name=$1; shift
    # The file exists before the first look at it, whenever the service gets to open it.
    : >"$work/$name.out"
    "$@" >"$work/$name.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        grep -q "listening on" "$work/$name.out" && break
        sleep 0.1
    done
    address=$(sed -n "s/^$name listening on \([^ ]*\).*/\1/p" "$work/$name.out")
    if [ -z "$address" ]; then
        cat "$work/$name.out" >&2
        exit 1
    fi
}
