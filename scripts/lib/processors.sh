# SPDX-License-Identifier: Apache-2.0
# usable_processors: how many processors this process can really keep busy. nproc
# counts the processors it may run on, but a CPU quota (a container's, a CI
# runner's) can give it far less time than that: the tests that time the popup
# starve when the suites start a job per counted processor.
usable_processors() {
    local count quota
    count=$(nproc)
    quota=$(cgroup_cpu_quota)
    if [ -n "$quota" ] && [ "$quota" -lt "$count" ]; then
        count=$quota
    fi
    echo "$count"
}

# cgroup_cpu_quota: the smallest CPU quota of this process's control group and its
# parents, in whole processors rounded up; nothing when there is none.
cgroup_cpu_quota() {
    local v2 v1
    # cgroup v2: one hierarchy, "max PERIOD" or "QUOTA PERIOD" in cpu.max.
    v2=$(smallest_limit "$(sed -n 's/^0:://p' /proc/self/cgroup 2>/dev/null)" /sys/fs/cgroup cgroup_v2_limit)
    # cgroup v1: the cpu controller's own hierarchy; cpu.cfs_quota_us is -1 without a quota.
    v1=$(smallest_limit "$(sed -n 's/^[0-9]*:\([^:]*,\)\{0,1\}cpu\(,[^:]*\)\{0,1\}:// p' /proc/self/cgroup 2>/dev/null)" \
        /sys/fs/cgroup/cpu cgroup_v1_limit)
    smaller "$v2" "$v1"
}

# smallest_limit GROUP ROOT READER: the smallest count READER gives for the folder
# of GROUP below ROOT and for each of its parents.
smallest_limit() {
    local path=$1 best="" limit
    while [ -n "$path" ]; do
        limit=$("$3" "$2${path%/}")
        best=$(smaller "$best" "$limit")
        [ "$path" = / ] && break
        path=$(dirname "$path")
    done
    echo "$best"
}

cgroup_v2_limit() {
    local quota period
    [ -r "$1/cpu.max" ] || return 0
    read -r quota period <"$1/cpu.max" || return 0
    [ "$quota" = max ] && return 0
    whole_processors "$quota" "$period"
}

cgroup_v1_limit() {
    local quota period
    [ -r "$1/cpu.cfs_quota_us" ] && [ -r "$1/cpu.cfs_period_us" ] || return 0
    quota=$(cat "$1/cpu.cfs_quota_us")
    period=$(cat "$1/cpu.cfs_period_us")
    [ "$quota" -gt 0 ] 2>/dev/null || return 0
    whole_processors "$quota" "$period"
}

whole_processors() {
    [ "$2" -gt 0 ] 2>/dev/null || return 0
    echo $(( ($1 + $2 - 1) / $2 ))
}

# smaller A B: the smaller of two counts, either of which may be empty.
smaller() {
    if [ -z "$1" ]; then
        echo "$2"
    elif [ -z "$2" ] || [ "$1" -le "$2" ]; then
        echo "$1"
    else
        echo "$2"
    fi
}
