# The one rule for a site address, for the build settings and for the batch program's --site and
# --service-site (configured into batch/SitePattern.h): http, a host, a port from 1 to 65535, a
# path of segments each ending in "/", a "%" only as an escape of two hex digits. CMake's regular
# expressions and the C++ program's read it alike.
set(XJT_SITE_ADDRESS_PATTERN
    "^http://[A-Za-z0-9.-]+(:(6553[0-5]|655[0-2][0-9]|65[0-4][0-9][0-9]|6[0-4][0-9][0-9][0-9]|[1-5][0-9][0-9][0-9][0-9]|[1-9][0-9]?[0-9]?[0-9]?))?/(([A-Za-z0-9._~!$&'()*+,;=:@-]|%[0-9A-Fa-f][0-9A-Fa-f])+/)*$")

# Sets `result` to TRUE when `address` follows the rule.
function(xjt_is_site_address address result)
    if("${address}" MATCHES "${XJT_SITE_ADDRESS_PATTERN}")
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()
