use crate::été::ä;
/* use crate::comment; */
use crate::数据;
